// velkora-uidesc: draws the editor's artwork and writes the UI description that embeds it,
// and a contact sheet of every bitmap for review.
//
// usage: velkora-uidesc OUTPUT.xml CONTACT_SHEET.png

#include "catalogue.h"
#include "contactSheet.h"
#include "document.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>

namespace
{
	// Writes the bytes in binary mode and reports to stderr when it fails, so main only has to
	// pass the result on as its exit status.
	bool writeFile(const char* path, const void* data, size_t size)
	{
		std::ofstream out(path, std::ios::binary);
		out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
		// Closing before the check means a failure to flush the buffered bytes is also caught by
		// the stream's state.
		out.close();
		if (!out)
			std::fprintf(stderr, "velkora-uidesc: cannot write %s\n", path);
		return bool(out);
	}
}

int main(int argc, char** argv)
{
	if (argc != 3)
	{
		std::fprintf(stderr, "usage: velkora-uidesc OUTPUT.xml CONTACT_SHEET.png\n");
		// Status 2 marks a usage error; drawing or writing failures exit with 1.
		return 2;
	}
	try
	{
		using namespace uidesc;
		const View root = makeTemplate();
		std::vector<EmbeddedBitmap> bitmaps;
		std::vector<DrawnBitmap> drawn;
		for (const BitmapSpec& spec : catalogue(root))
		{
			// Each bitmap gets its own canvas. Its PNG goes to the document first, and only then
			// is the canvas moved into `drawn` for the contact sheet, because the pointer is null
			// after the move.
			auto canvas = std::make_unique<Canvas>(spec.width, spec.height, spec.opaque);
			spec.draw(*canvas);
			bitmaps.push_back({spec.name, canvas->png()});
			drawn.push_back({spec.name, std::move(canvas)});
		}
		const std::string document = writeDocument(bitmaps, root);
		const std::vector<unsigned char> sheet = contactSheet(drawn);
		// Short-circuiting means the contact sheet is written only when the document was written.
		if (!writeFile(argv[1], document.data(), document.size()) || !writeFile(argv[2], sheet.data(), sheet.size()))
			return 1;
	}
	catch (const std::exception& error)
	{
		std::fprintf(stderr, "velkora-uidesc: %s\n", error.what());
		return 1;
	}
	return 0;
}
