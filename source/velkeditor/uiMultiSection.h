#pragma once

#include "velkControlHelpers.h"

#include "platform/vstgui/cviewcontainer.h"

#include <memory>
#include <vector>

class VelkEditor;
class uiMultilevelOptionMenu;

// One strip of the multi page: the views of one section of the current multi. The strip
// shows any of the eight sections by binding its views to that section's parameters
// (the section parameters come in eight consecutive identifiers per kind).
class uiMultiSection
{
public:
	uiMultiSection(VelkEditor& editor, VSTGUI::CViewContainer* strip, unsigned sectionIndex);
	~uiMultiSection();

	uiMultiSection(const uiMultiSection&) = delete;
	uiMultiSection& operator=(const uiMultiSection&) = delete;

	void setSectionIndex(unsigned sectionIndex);
	// Binds `view` to the shown section's parameter of the kind of section-1 `param`.
	void assignViewToParam(velklib::EParam param, VSTGUI::CView* view);
	void assignMultilevelOptionMenuToParam(velklib::EParam param, uiMultilevelOptionMenu* wrapper);
	// Shows the engine's value of the kind of section-1 `param`.
	void updateValue(velklib::EParam param);
	// The single menu: the 64 singles of the bank the current multi refers to.
	void initSinglesList();
	void onActiveMultiChanged() { initSinglesList(); }
	void onParamChanged(velklib::EParam param, float normalizedValue);

private:
	struct Binding
	{
		velklib::EParam param; // of section 1
		VSTGUI::CView* view;
		uiMultilevelOptionMenu* wrapper;
	};

	VSTGUI::COptionMenu* addMenu(const std::string& name, velklib::EParam param, bool wrapped);
	void addKnob(const std::string& name, velklib::EParam param);
	velklib::EParam shown(velklib::EParam param) const;

	VelkEditor& m_editor;
	unsigned m_sectionIndex = static_cast<unsigned>(-1);
	TViewsByName m_viewsByName;
	VSTGUI::CTextLabel* m_name = nullptr;
	VSTGUI::COptionMenu* m_single = nullptr;
	std::vector<Binding> m_bindings;
	std::vector<std::unique_ptr<uiMultilevelOptionMenu>> m_wrappers; // single, zone low, zone high
};
