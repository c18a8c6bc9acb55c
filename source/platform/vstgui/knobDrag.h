#pragma once

// A knob's vertical drag: moving up turns it up. The whole range takes kPixelsPerRange
// pixels of the frame (so the feel is the same at any zoom), and with the fine modifier
// held the zoom factor more. Values are normalised.
namespace VSTGUI
{
	class KnobDrag
	{
	public:
		static constexpr double kPixelsPerRange = 200;

		bool isDragging() const { return m_dragging; }

		void begin(double frameY, float value, bool fine)
		{
			m_dragging = true;
			anchor(frameY, value, fine);
		}

		// The value for the mouse at `frameY`, within 0..1.
		float move(double frameY, bool fine, double zoomFactor)
		{
			if (fine != m_fine)
				anchor(frameY, m_last, fine);
			const double pixels = kPixelsPerRange * (fine && zoomFactor > 0 ? zoomFactor : 1);
			const double value = m_startValue + (m_startY - frameY) / pixels;
			m_last = static_cast<float>(value < 0 ? 0 : value > 1 ? 1 : value);
			return m_last;
		}

		void end() { m_dragging = false; }

	private:
		void anchor(double frameY, float value, bool fine)
		{
			m_startY = frameY;
			m_startValue = value;
			m_last = value;
			m_fine = fine;
		}

		bool m_dragging = false;
		bool m_fine = false;
		double m_startY = 0;
		float m_startValue = 0;
		float m_last = 0;
	};
}
