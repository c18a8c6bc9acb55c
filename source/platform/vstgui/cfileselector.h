#pragma once

#include "vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI
{
	class CFrame;

	class CFileExtension
	{
	public:
		CFileExtension(std::string description, std::string extension)
		    : m_description(std::move(description)), m_extension(std::move(extension))
		{}

		const std::string& getDescription() const { return m_description; }
		const std::string& getExtension() const { return m_extension; }
		bool operator==(const CFileExtension&) const = default;

	private:
		std::string m_description;
		std::string m_extension;
	};

	// A file selector for opening or saving: Debian's zenity, run as a child process with
	// an argument list (never through a shell). When zenity is missing, a message box
	// says what to install.
	class CNewFileSelector : public CBaseObject
	{
	public:
		enum Style
		{
			kSelectFile,
			kSelectSaveFile,
		};

		static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

		void setTitle(std::string title) { m_title = std::move(title); }
		void addFileExtension(const CFileExtension& extension) { m_extensions.push_back(extension); }
		// Offered first; it need not have been added.
		void setDefaultExtension(const CFileExtension& extension);

		// Blocks until the user confirms or cancels; true when a file was chosen.
		bool runModal();
		uint32 getNumSelectedFiles() const { return static_cast<uint32>(m_selected.size()); }
		const char* getSelectedFile(uint32 index) const;

		// The program and its arguments, as run.
		std::vector<std::string> getCommand() const;

	private:
		explicit CNewFileSelector(Style style) : m_style(style) {}

		Style m_style;
		std::string m_title;
		std::vector<CFileExtension> m_extensions; // the default first
		std::vector<std::string> m_selected;
	};
}
