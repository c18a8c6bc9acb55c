/*
 * Keeps a control's value within its range and passes user gestures on to an optional listener;
 * every listener call checks for null first.
 */
#include "ccontrol.h"

#include <algorithm>

namespace VSTGUI
{
	CControl::CControl(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background)
	    : CView(size), m_listener(listener), m_tag(tag)
	{
		setBackground(background);
	}

	void CControl::setValue(float value)
	{
		// Minimum and maximum may come in either order: with min 1 and max 0 the value is still
		// clamped to [0, 1].
		value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
		if (value == m_value)
			return;
		m_value = value;
		invalid();
	}

	// Normalized 0 maps to the minimum and 1 to the maximum; a zero range leaves the value at the
	// minimum.
	void CControl::setValueNormalized(float value) { setValue(m_min + std::clamp(value, 0.f, 1.f) * getRange()); }

	// A zero range reads as 0 instead of dividing by zero.
	float CControl::getValueNormalized() const { return getRange() == 0 ? 0 : (m_value - m_min) / getRange(); }

	void CControl::setTag(int32 tag)
	{
		if (m_listener)
			m_listener->controlTagWillChange(this);
		m_tag = tag;
		if (m_listener)
			m_listener->controlTagDidChange(this);
	}

	void CControl::valueChanged()
	{
		if (m_listener)
			m_listener->valueChanged(this);
	}

	void CControl::beginEdit()
	{
		m_editing = true;
		if (m_listener)
			m_listener->controlBeginEdit(this);
	}

	void CControl::endEdit()
	{
		m_editing = false;
		if (m_listener)
			m_listener->controlEndEdit(this);
	}

	bool CControl::checkModifierClick(const CButtonState& buttons)
	{
		// Only clicks with a modifier are offered to the listener.
		return buttons.getModifierState() != 0 && m_listener && m_listener->controlModifierClicked(this, buttons) != 0;
	}
}
