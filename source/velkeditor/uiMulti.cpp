/*
 * Builds up to four section strips from the page's views and pages them between two offsets with
 * the arrows. Parameter changes and changes of the active multi are passed on to every strip that
 * was found.
 */
#include "uiMulti.h"

#include "VelkEditor.h"

using namespace VSTGUI;

uiMulti::uiMulti(VelkEditor& editor, CViewContainer* page) : m_editor(editor)
{
	// A null page leaves no strips and no arrows; every later method tolerates the missing ones.
	if (!page)
		return;
	ControlHelpers::getViewsByCustomViewName(m_viewsByName, page);
	m_arrowLeft = ControlHelpers::initView<CView>(m_viewsByName, "arrowLeft");
	m_arrowRight = ControlHelpers::initView<CView>(m_viewsByName, "arrowRight");
	for (CView* arrow : {m_arrowLeft, m_arrowRight})
		if (arrow)
			arrow->registerViewMouseListener(this);
	for (unsigned strip = 0; strip < kStrips; ++strip)
	{
		// The strip containers are named multiSectionA to multiSectionD.
		const std::string name = std::string("multiSection") + static_cast<char>('A' + strip);
		if (auto* container = ControlHelpers::initView<CViewContainer>(m_viewsByName, name))
			m_sections[strip] = std::make_unique<uiMultiSection>(m_editor, container, strip);
	}
	updateSectionOffset(0);
}

uiMulti::~uiMulti()
{
	for (CView* arrow : {m_arrowLeft, m_arrowRight})
		if (arrow)
			arrow->unregisterViewMouseListener(this);
}

void uiMulti::updateSectionOffset(unsigned offset)
{
	for (unsigned strip = 0; strip < kStrips; ++strip)
		if (m_sections[strip])
			m_sections[strip]->setSectionIndex(offset + strip);
	if (m_arrowLeft)
		m_arrowLeft->setVisible(offset != 0);
	// The right arrow shows exactly when the left one does not; with no left arrow view, the right
	// one always shows.
	if (m_arrowRight)
		m_arrowRight->setVisible(!(m_arrowLeft && m_arrowLeft->isVisible()));
}

void uiMulti::onParamChanged(velklib::EParam param, float normalizedValue)
{
	for (const auto& section : m_sections)
		if (section)
			section->onParamChanged(param, normalizedValue);
}

void uiMulti::onActiveMultiChanged(uint32_t)
{
	for (const auto& section : m_sections)
		if (section)
			section->onActiveMultiChanged();
}

CMouseEventResult uiMulti::viewOnMouseDown(CView* view, CPoint, CButtonState)
{
	// The left arrow returns to offset 0 (sections 1-4); the right one moves to offset kStrips, 4,
	// which shows sections 5-8.
	if (view == m_arrowLeft)
		updateSectionOffset(0);
	else if (view == m_arrowRight)
		updateSectionOffset(kStrips);
	else
		return kMouseEventNotHandled;
	return kMouseEventHandled;
}
