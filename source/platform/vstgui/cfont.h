#pragma once

#include "vstguibase.h"

#include <cairo.h>

#include <string>

namespace VSTGUI
{
	enum CTxtFace : int32
	{
		kNormalFace = 0,
		kBoldFace = 1 << 1,
		kItalicFace = 1 << 2,
	};

	// A font by family name, size (in the pixels of the design) and style.
	class CFontDesc : public CBaseObject
	{
	public:
		explicit CFontDesc(std::string name = "", CCoord size = 0, int32 style = kNormalFace);
		CFontDesc(const CFontDesc& font) = default;
		CFontDesc& operator=(const CFontDesc& font) = default;

		const std::string& getName() const { return m_name; }
		CCoord getSize() const { return m_size; }
		int32 getStyle() const { return m_style; }
		void setSize(CCoord size) { m_size = size; }

		// The face that draws the family in its style, made once per process. Fontconfig
		// picks the best match, so a missing family falls back to another and nothing
		// fails. Arial is drawn with the metric-compatible Liberation Sans and Gadugi with
		// the humanist Open Sans.
		cairo_font_face_t* getFontFace() const;

	private:
		std::string m_name;
		CCoord m_size;
		int32 m_style;
	};

	using CFontRef = CFontDesc*;

	// Arial, 14 pixels: the font of anything that names none.
	extern const CFontRef kNormalFont;
}
