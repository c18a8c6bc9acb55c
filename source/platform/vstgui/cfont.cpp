/*
 * Turns a font description into a cairo font face through fontconfig, caching one face per family
 * name and bold/italic pair for the module's life. getFontFace checks the cache under a mutex and,
 * on a miss, calls matchFace. matchFace builds a pattern from the family (after the alias table)
 * and the style, and lets fontconfig pick the closest installed font.
 */
#include "cfont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace VSTGUI
{
	namespace
	{
		// The families of the UI description and the Debian fonts that stand in for them.
		constexpr std::pair<std::string_view, const char*> kFamilyAliases[] = {
		    {"Arial", "Liberation Sans"},
		    {"Gadugi", "Open Sans"},
		};

		const char* familyToMatch(const std::string& name)
		{
			for (const auto& [family, alias] : kFamilyAliases)
				if (name == family)
					return alias;
			// The result points into `name` or a literal, so it is valid only while `name` lives.
			return name.c_str();
		}

		cairo_font_face_t* matchFace(const std::string& name, int32 style)
		{
			FcPattern* pattern = FcPatternCreate();
			// An empty name adds no family, so fontconfig's default family is matched.
			if (!name.empty())
				FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyToMatch(name)));
			FcPatternAddInteger(pattern, FC_WEIGHT, (style & kBoldFace) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
			FcPatternAddInteger(pattern, FC_SLANT, (style & kItalicFace) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
			// Both substitution steps must run before FcFontMatch so that unset fields get their
			// defaults.
			FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
			FcDefaultSubstitute(pattern);
			FcResult result = FcResultNoMatch;
			FcPattern* match = FcFontMatch(nullptr, pattern, &result);
			// Without a match the bare pattern is used. cairo keeps its own reference, so both
			// patterns can be destroyed below.
			cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match ? match : pattern);
			if (match)
				FcPatternDestroy(match);
			FcPatternDestroy(pattern);
			return face;
		}

		CFontDesc g_normalFont("Arial", 14);
	}

	const CFontRef kNormalFont = &g_normalFont;

	CFontDesc::CFontDesc(std::string name, CCoord size, int32 style)
	    : m_name(std::move(name)), m_size(size), m_style(style)
	{}

	cairo_font_face_t* CFontDesc::getFontFace() const
	{
		// Kept for the module's life: a plug-in unloaded frees them.
		struct Faces
		{
			std::mutex mutex;
			std::map<std::pair<std::string, int32>, cairo_font_face_t*> byFamilyAndStyle;
			~Faces()
			{
				for (const auto& [key, face] : byFamilyAndStyle)
					cairo_font_face_destroy(face);
			}
		};
		static Faces faces;
		// Only the bold and italic bits form the key, and size is not part of it: one face serves
		// every size.
		const int32 style = m_style & (kBoldFace | kItalicFace);
		std::lock_guard lock(faces.mutex);
		// operator[] inserts a null entry on a miss, so each key is matched once.
		auto& face = faces.byFamilyAndStyle[{m_name, style}];
		if (!face)
			face = matchFace(m_name, style);
		return face;
	}
}
