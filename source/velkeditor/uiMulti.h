/*
 * Declares the multi page controller. It owns one uiMultiSection per strip, listens for clicks on
 * the two arrow views, and forwards editor notifications to its strips.
 */
#pragma once

#include "uiMultiSection.h"

#include <array>
#include <memory>

// The multi edit page: four strips showing sections 1-4 or 5-8, paged by two arrows.
class uiMulti : public VSTGUI::IViewMouseListener
{
public:
	static constexpr unsigned kStrips = 4;

	uiMulti(VelkEditor& editor, VSTGUI::CViewContainer* page);
	~uiMulti() override;

	uiMulti(const uiMulti&) = delete;
	uiMulti& operator=(const uiMulti&) = delete;

	// 0: sections 1-4; 4: sections 5-8.
	void updateSectionOffset(unsigned offset);
	void onParamChanged(velklib::EParam param, float normalizedValue);
	void onActiveMultiChanged(uint32_t multiIndex);

	VSTGUI::CMouseEventResult viewOnMouseDown(VSTGUI::CView* view, VSTGUI::CPoint pos,
	                                          VSTGUI::CButtonState buttons) override;

private:
	VelkEditor& m_editor;
	// Empty where the page has no container for a strip.
	std::array<std::unique_ptr<uiMultiSection>, kStrips> m_sections;
	TViewsByName m_viewsByName;
	VSTGUI::CView* m_arrowLeft = nullptr;
	VSTGUI::CView* m_arrowRight = nullptr;
};
