/*
 * Reads a UI description's bytes through its content provider, parses them into a document shared
 * through a small per-process cache, and answers template, bitmap and font lookups from that
 * document. parse must succeed before the lookups give anything: until then each returns null or
 * an empty list. The cache keys documents by a hash and the length of their bytes, so descriptions
 * of the same bytes share one parsed document.
 */
#include "uidescription.h"

#include "uiViewFactory.h"

#include "velklib/logging.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>

namespace VSTGUI
{
	namespace
	{
		constexpr size_t kMaxDocumentBytes = size_t(64) << 20;
		constexpr int32 kReadPiece = 1 << 16;
		constexpr size_t kDocumentsKept = 4;

		// Reads from the start in 64 KiB pieces: the string grows by a piece, the provider fills
		// what it can, and the string is cut back to what was really read. A count of 0 ends the
		// document; a negative count, or more than 64 MiB gathered, fails.
		bool readAll(IContentProvider& provider, std::string& bytes)
		{
			provider.rewind();
			bytes.clear();
			for (;;)
			{
				const size_t start = bytes.size();
				bytes.resize(start + kReadPiece);
				const int32 count = provider.readRawXmlData(reinterpret_cast<int8*>(bytes.data() + start), kReadPiece);
				bytes.resize(start + static_cast<size_t>(std::max(count, 0)));
				if (count < 0)
				{
					LOG("The UI description could not be read");
					return false;
				}
				if (count == 0)
					return true;
				if (bytes.size() > kMaxDocumentBytes)
				{
					LOG("The UI description is larger than ", kMaxDocumentBytes, " bytes");
					return false;
				}
			}
		}

		// The documents read in this process, the latest first, by their bytes' hash and size.
		class DocumentCache
		{
		public:
			static DocumentCache& instance()
			{
				static DocumentCache cache;
				return cache;
			}

			// A hit moves to the front, so when a fifth document arrives the least recently read
			// one is dropped. A miss is parsed while the lock is held, so concurrent readers wait
			// rather than parse the same bytes twice. Failed parses are not kept, so a retry
			// parses again, and a dropped document lives on while a description still holds it.
			std::shared_ptr<const UIDocument> read(const std::string& bytes)
			{
				const Key key{std::hash<std::string>()(bytes), bytes.size()};
				std::lock_guard lock(m_mutex);
				const auto found = std::find_if(m_documents.begin(), m_documents.end(),
				                                [&](const auto& entry) { return entry.first == key; });
				if (found != m_documents.end())
				{
					m_documents.splice(m_documents.begin(), m_documents, found);
					return m_documents.front().second;
				}
				std::shared_ptr<const UIDocument> document = readUIDocument(bytes);
				if (!document)
					return nullptr;
				m_documents.emplace_front(key, document);
				if (m_documents.size() > kDocumentsKept)
					m_documents.pop_back();
				return document;
			}

		private:
			using Key = std::pair<size_t, size_t>;

			std::mutex m_mutex;
			std::list<std::pair<Key, std::shared_ptr<const UIDocument>>> m_documents;
		};
	}

	std::string getCustomViewName(const CView& view)
	{
		uint32 size = 0;
		if (!view.getAttributeSize(kCViewCustomViewNameAttribute, size))
			return {};
		std::string name(size, '\0');
		view.getAttribute(kCViewCustomViewNameAttribute, size, name.data(), size);
		return name;
	}

	// A negative size counts as 0; e.g. 100 bytes at position 90 with size 65536 copies 10, and
	// the next call copies 0, which readAll takes as the end.
	int32 MemoryContentProvider::readRawXmlData(int8* buffer, int32 size)
	{
		const size_t count = std::min(m_bytes.size() - m_position, static_cast<size_t>(std::max(size, 0)));
		std::memcpy(buffer, m_bytes.data() + m_position, count);
		m_position += count;
		return static_cast<int32>(count);
	}

	UIDescription::UIDescription(IContentProvider* provider) : m_provider(provider) {}

	bool UIDescription::parse()
	{
		std::string bytes;
		// A failure here leaves m_document as an earlier parse left it; only bytes that fail to
		// parse clear it.
		if (!m_provider || !readAll(*m_provider, bytes))
			return false;
		m_document = DocumentCache::instance().read(bytes);
		return m_document != nullptr;
	}

	CView* UIDescription::createView(const std::string& templateName) const
	{
		if (!m_document)
			return nullptr;
		// The first template with a matching name wins; templates without a name never match.
		for (const UINode& node : m_document->templates)
			if (const std::string* name = node.attribute("name"); name && *name == templateName)
				return createViewFromNode(node, *m_document);
		LOG("The UI description has no template ", templateName);
		return nullptr;
	}

	std::vector<std::string> UIDescription::getTemplateNames() const
	{
		std::vector<std::string> names;
		if (m_document)
			for (const UINode& node : m_document->templates)
				if (const std::string* name = node.attribute("name"))
					names.push_back(*name);
		return names;
	}

	CBitmap* UIDescription::getBitmap(const std::string& name) const
	{
		if (!m_document)
			return nullptr;
		const auto found = m_document->bitmaps.find(name);
		// The caller gets no reference of its own: the bitmap lives as long as the shared
		// document.
		return found == m_document->bitmaps.end() ? nullptr : found->second.get();
	}

	CFontRef UIDescription::getFont(const std::string& name) const
	{
		if (!m_document)
			return nullptr;
		const auto found = m_document->fonts.find(name);
		return found == m_document->fonts.end() ? nullptr : found->second.get();
	}
}
