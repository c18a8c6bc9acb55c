#pragma once

// A momentary button's press: down while the mouse holds it inside the button. Each step
// answers whether the button went down or up.
namespace VSTGUI
{
	class KickBehaviour
	{
	public:
		bool isDown() const { return m_holding && m_inside; }
		bool isHolding() const { return m_holding; }

		bool press(bool inside) { return change(true, inside); }
		// Leaving the button lifts it, coming back presses it again.
		bool move(bool inside) { return m_holding && change(true, inside); }
		bool release() { return change(false, m_inside); }

	private:
		bool change(bool holding, bool inside)
		{
			const bool wasDown = isDown();
			m_holding = holding;
			m_inside = inside;
			return isDown() != wasDown;
		}

		bool m_holding = false;
		bool m_inside = false;
	};
}
