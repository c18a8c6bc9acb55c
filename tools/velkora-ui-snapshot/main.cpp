// velkora-ui-snapshot: draws a template of a UI description as the editor's frame draws it,
// scaled uniformly to a width, into a PNG image. No window and no display are needed.

#include "platform/vstgui/cframe.h"
#include "platform/vstgui/uidescription.h"
#include "toolbase/commandLine.h"
#include "toolbase/console.h"
#include "toolbase/files.h"
#include "uiXml.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace VSTGUI;

namespace
{
	using toolbase::kExitFailed;
	using toolbase::kExitOk;
	constexpr const char* kTool = "velkora-ui-snapshot";
	// UI descriptions read from a file or standard input are limited to 64 MiB.
	constexpr toolbase::InputKind kDocument{"UI description", uint64_t(64) << 20};

	const char* const kUsage =
	    "usage: velkora-ui-snapshot [--document FILE] [--template NAME] [--width PIXELS] [--hide NAME,...] OUT.png\n"
	    "\n"
	    "Draws a template of the editor's UI description into OUT.png as the editor's toolkit\n"
	    "draws it in its window, scaled uniformly from the template's design size, without a\n"
	    "window. The views show what the document gives them: their bitmaps, the first frame of\n"
	    "every filmstrip, the titles of the text labels. An existing file is replaced; '-' writes\n"
	    "to standard output.\n"
	    "  --document FILE  reads this UI description instead of the one the plug-ins embed ('-'\n"
	    "                   reads standard input)\n"
	    "  --template NAME  the template to draw (default Velkora)\n"
	    "  --width PIXELS   the image's width, 160..5120 (default 1024); the height keeps the\n"
	    "                   template's proportions\n"
	    "  --hide NAME,...  hides every view of these custom-view-names (the pages not wanted,\n"
	    "                   fontExport); may be given again\n"
	    "  --help, --version\n"
	    "\n"
	    "What the toolkit logs while it reads the document goes to standard error.\n"
	    "Exit status: 0 when written, 1 for a document that cannot be read, a template or view\n"
	    "name it lacks, or an output that cannot be written, 2 for wrong usage.\n";

	struct Options
	{
		std::string document;
		std::string templateName = "Velkora";
		long width = 1024;
		std::vector<std::string> hidden;
		std::string output;
	};

	// Splits at commas and skips empty entries: "a,,b" adds a and b. Repeated --hide options keep
	// appending.
	void addNames(const std::string& list, std::vector<std::string>& names)
	{
		std::stringstream stream(list);
		for (std::string name; std::getline(stream, name, ',');)
			if (!name.empty())
				names.push_back(name);
	}

	// Returns an exit status, or -1 when the arguments make sense.
	int parse(const std::vector<std::string>& args, Options& options)
	{
		toolbase::CommandLine line(kTool, kTool, kUsage);
		line.option("--document", [&](const std::string& value) {
			options.document = value;
			return std::string();
		});
		line.option("--template", [&](const std::string& value) {
			options.templateName = value;
			return std::string();
		});
		line.option("--width", [&](const std::string& value) {
			// readInteger gives an error text for a value outside 160..5120; the other handlers
			// return an empty text to accept.
			return toolbase::readInteger("--width", value, 160, 5120, options.width);
		});
		line.option("--hide", [&](const std::string& value) {
			addNames(value, options.hidden);
			return std::string();
		});
		std::vector<std::string> positional;
		if (const auto exitCode = line.parse(args, positional))
			return *exitCode;
		if (positional.size() != 1)
			return line.usageError("expected one output file");
		options.output = positional[0];
		return -1;
	}

	// Hides the views of that name under `container`; how many there were.
	int hideViews(const CViewContainer& container, const std::string& name)
	{
		// Walks the whole tree and counts matches at every depth. Children of a view hidden here
		// are still searched and counted.
		int count = 0;
		for (uint32 i = 0; i < container.getNbViews(); ++i)
		{
			CView* view = container.getView(i);
			if (getCustomViewName(*view) == name)
			{
				view->setVisible(false);
				++count;
			}
			if (const auto* inner = dynamic_cast<const CViewContainer*>(view))
				count += hideViews(*inner, name);
		}
		return count;
	}

	// The image as PNG, streamed to the output.
	bool writePng(cairo_surface_t* image, const std::string& path, std::string& error)
	{
		toolbase::OutputFile out;
		if (!out.open(path, error))
			return false;
		// Cairo hands each chunk of PNG data to the callback with `out` as closure. A failed write
		// returns a write error, and out.close gives the result.
		cairo_surface_write_to_png_stream(
		    image,
		    [](void* closure, const unsigned char* data, unsigned int length) {
			    return static_cast<toolbase::OutputFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
			                                                                            : CAIRO_STATUS_WRITE_ERROR;
		    },
		    &out);
		return out.close(error);
	}

	int fail(const std::string& problem)
	{
		std::fprintf(toolbase::err(), "%s: %s\n", kTool, problem.c_str());
		return kExitFailed;
	}
}

int main(int argc, char** argv)
{
	toolbase::routeEngineLog(true);
	Options options;
	if (const int exitCode = parse({argv + 1, argv + argc}, options); exitCode >= 0)
		return exitCode;

	std::vector<uint8_t> bytes;
	std::string error;
	// Without --document the copy of the UI description built into the program is drawn.
	if (options.document.empty())
		bytes.assign(velkeditor::getData_uiXml(), velkeditor::getData_uiXml() + velkeditor::getDataSize_uiXml());
	else if (!toolbase::readInput(options.document, kDocument, bytes, error))
		return fail(error);
	// The provider reads straight from `bytes`, which lives until main returns and so outlives the
	// description.
	MemoryContentProvider provider(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
	const auto description = makeOwned<UIDescription>(&provider);
	if (!description->parse())
		return fail("cannot read the UI description (the reason is above)");
	CView* root = description->createView(options.templateName);
	if (!root)
		return fail("the UI description has no template " + options.templateName);

	// As the editor sizes its frame: the design's size, then a uniform scale to the width.
	const CRect design = root->getViewSize();
	// The frame starts at the design size, as the editor's does; the zoom then scales it. A
	// 1200-pixel design at width 1024 gives zoom 0.8533.
	CFrame frame(CRect(0, 0, design.getWidth(), design.getHeight()), nullptr);
	frame.addView(root);
	frame.setBitmapInterpolationQuality(BitmapInterpolationQuality::kHigh);
	// Refused for a template without width, where the zoom cannot be computed.
	if (!frame.setZoom(static_cast<double>(options.width) / design.getWidth()))
		return fail("the template " + options.templateName + " has no size");
	// Hiding happens after the frame holds the views. A name that matches no view fails the whole
	// run.
	for (const std::string& name : options.hidden)
		if (hideViews(frame, name) == 0)
			return fail("the template " + options.templateName + " has no view named " + name);
	frame.render();

	if (!writePng(frame.getBackBuffer(), options.output, error))
		return fail(error);
	// Frame width and height are read after the zoom, the image's size. The summary goes to
	// standard error when the PNG goes to standard output.
	std::fprintf(options.output == "-" ? toolbase::err() : toolbase::out(), "wrote %s: %s, %d x %d\n",
	             options.output == "-" ? "standard output" : options.output.c_str(), options.templateName.c_str(),
	             static_cast<int>(frame.getWidth()), static_cast<int>(frame.getHeight()));
	return kExitOk;
}
