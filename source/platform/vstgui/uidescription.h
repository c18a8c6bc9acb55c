#pragma once

#include "cview.h"
#include "uiDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VSTGUI
{
	// Streams a UI description's bytes to the reader.
	class IContentProvider
	{
	public:
		virtual ~IContentProvider() = default;
		// Copies up to `size` bytes into `buffer`: the count copied, 0 at the end, negative
		// on failure.
		virtual int32 readRawXmlData(int8* buffer, int32 size) = 0;
		virtual void rewind() = 0;
	};

	// Streams bytes held in memory (an embedded document), in pieces of at most the size
	// asked for. The bytes must outlive the provider.
	class MemoryContentProvider : public IContentProvider
	{
	public:
		explicit MemoryContentProvider(std::string_view bytes) : m_bytes(bytes) {}

		int32 readRawXmlData(int8* buffer, int32 size) override;
		void rewind() override { m_position = 0; }

	private:
		std::string_view m_bytes;
		size_t m_position = 0;
	};

	// The custom-view-name the UI description gave the view; empty when it gave none.
	std::string getCustomViewName(const CView& view);

	// A UI description in the XML format of VSTGUI 4 (root vstgui-ui-description): its
	// bitmaps (base64 PNG), fonts and templates, from which it makes view trees. A document
	// is read and its bitmaps decoded once per process: every later description of the same
	// bytes shares them.
	class UIDescription : public CBaseObject
	{
	public:
		explicit UIDescription(IContentProvider* provider);

		// False, with a log line, when the document cannot be read (see readUIDocument) or
		// is larger than 64 MiB.
		bool parse();
		// A new view tree of the named template, held by the caller; null when there is no
		// such template.
		CView* createView(const std::string& templateName) const;
		std::vector<std::string> getTemplateNames() const;
		CBitmap* getBitmap(const std::string& name) const;
		CFontRef getFont(const std::string& name) const;

	private:
		IContentProvider* m_provider;
		std::shared_ptr<const UIDocument> m_document;
	};
}
