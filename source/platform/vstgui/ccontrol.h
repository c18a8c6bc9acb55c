#pragma once

#include "cview.h"

namespace VSTGUI
{
	class CControl;

	// Told when the user changes a control. The editing calls bracket a gesture (a knob
	// drag, a text entry); a modifier click the listener takes (answering non-zero)
	// does nothing more.
	class IControlListener
	{
	public:
		virtual ~IControlListener() = default;
		virtual void valueChanged(CControl* control) = 0;
		virtual int32 controlModifierClicked(CControl* control, CButtonState button) { return 0; }
		virtual void controlBeginEdit(CControl* control) {}
		virtual void controlEndEdit(CControl* control) {}
		virtual void controlTagWillChange(CControl* control) {}
		virtual void controlTagDidChange(CControl* control) {}
	};

	// A view with a value between its minimum and maximum. Setting the value changes the
	// view only; what the user does also tells the listener (valueChanged).
	class CControl : public CView
	{
	public:
		CControl(const CRect& size, IControlListener* listener = nullptr, int32 tag = -1,
		         CBitmap* background = nullptr);

		// Clamped to [min, max]; the view is redrawn when the value changes.
		virtual void setValue(float value);
		float getValue() const { return m_value; }
		void setValueNormalized(float value);
		float getValueNormalized() const;

		void setMin(float value) { m_min = value; }
		float getMin() const { return m_min; }
		void setMax(float value) { m_max = value; }
		float getMax() const { return m_max; }
		float getRange() const { return m_max - m_min; }
		void setDefaultValue(float value) { m_default = value; }
		float getDefaultValue() const { return m_default; }
		// The normalised change of one wheel notch.
		void setWheelInc(float value) { m_wheelInc = value; }
		float getWheelInc() const { return m_wheelInc; }

		void setListener(IControlListener* listener) { m_listener = listener; }
		IControlListener* getListener() const { return m_listener; }
		int32 getTag() const { return m_tag; }
		void setTag(int32 tag);

		// Tells the listener.
		virtual void valueChanged();
		void beginEdit();
		void endEdit();
		bool isEditing() const { return m_editing; }

	protected:
		// The modifier click that the listener took, if it did.
		bool checkModifierClick(const CButtonState& buttons);

	private:
		IControlListener* m_listener;
		int32 m_tag;
		float m_value = 0;
		float m_min = 0;
		float m_max = 1;
		float m_default = 0.5f;
		float m_wheelInc = 0.1f;
		bool m_editing = false;
	};
}
