/*
 * Wraps the fuzzer's bytes in a content provider that the parser pulls from in chunks, keeping one
 * read position that rewind resets to the start.
 */
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/uidescription.h"

#include <algorithm>
#include <cstring>

namespace
{
	class BytesProvider : public VSTGUI::IContentProvider
	{
	public:
		BytesProvider(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

		VSTGUI::int32 readRawXmlData(VSTGUI::int8* buffer, VSTGUI::int32 size) override
		{
			// Copies the smaller of what was asked for and what remains, so a read past the end
			// returns 0; with 10 bytes left and a request of 4096, it returns 10.
			const size_t count = std::min(m_size - m_position, static_cast<size_t>(size));
			std::memcpy(buffer, m_data + m_position, count);
			m_position += count;
			return static_cast<VSTGUI::int32>(count);
		}
		void rewind() override { m_position = 0; }

	private:
		const uint8_t* m_data;
		size_t m_size;
		size_t m_position = 0;
	};
}

// A UI description is refused or read; every template of one that is read makes views
// that draw into a small frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace VSTGUI;
	BytesProvider provider(data, size);
	auto description = makeOwned<UIDescription>(&provider);
	if (!description->parse())
		return 0;
	for (const std::string& name : description->getTemplateNames())
	{
		CView* view = description->createView(name);
		if (!view)
			continue;
		auto frame = SharedPointer<CFrame>::adopt(new CFrame(CRect(0, 0, 32, 18), nullptr));
		// At a scale of 0.2, the 32 x 18 frame covers a 160 x 90 area of the template's
		// coordinates.
		frame->setTransform(CGraphicsTransform().scale(0.2, 0.2));
		frame->addView(view);
		frame->render();
	}
	return 0;
}
