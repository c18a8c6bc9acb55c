/*
 * Builds a view tree from UINode elements. createViewFromNode reads each element through
 * Attributes, which looks values up by key. It parses numbers, points, booleans, colors and bitmap
 * or font names, and logs and drops what it cannot read. makeView picks the class. View, control
 * and text attributes are then applied according to what the new object turns out to be. Child
 * view elements are built recursively into containers.
 */
#include "uiViewFactory.h"

#include "canimknob.h"
#include "ckickbutton.h"
#include "coptionmenu.h"
#include "ctextedit.h"
#include "cviewcontainer.h"

#include "velklib/logging.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace VSTGUI
{
	namespace
	{
		// Reads one element's attributes, logging the ones it cannot read.
		class Attributes
		{
		public:
			Attributes(const UINode& node, const UIDocument& document) : m_node(node), m_document(document) {}

			// Null when the element lacks the key; a missing value is never logged, only an
			// unreadable one.
			const std::string* text(std::string_view key) const { return m_node.attribute(key); }

			std::optional<double> number(std::string_view key) const
			{
				const std::string* value = text(key);
				if (!value)
					return std::nullopt;
				double number = 0;
				const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
				// The whole value must be one finite number: "1.5" reads, while "1.5x" or "inf" is
				// logged and dropped.
				if (error != std::errc() || end != value->data() + value->size() || !std::isfinite(number))
					return bad(key, *value);
				return number;
			}

			// "x, y"
			std::optional<CPoint> point(std::string_view key) const
			{
				const std::string* value = text(key);
				if (!value)
					return std::nullopt;
				CPoint point;
				const char* position = value->data();
				const char* end = position + value->size();
				for (double* coordinate : {&point.x, &point.y})
				{
					// Spaces and commas before each coordinate are skipped, so "10, 20" and
					// "10,20" both give (10, 20); anything after the second number, as in "10, 20,
					// 30", makes the value unreadable.
					while (position < end && (*position == ' ' || *position == ','))
						++position;
					const auto [next, error] = std::from_chars(position, end, *coordinate);
					if (error != std::errc() || !std::isfinite(*coordinate))
						return bad(key, *value);
					position = next;
				}
				if (position != end)
					return bad(key, *value);
				return point;
			}

			std::optional<bool> boolean(std::string_view key) const
			{
				const std::string* value = text(key);
				if (!value)
					return std::nullopt;
				// Only the exact words true and false count.
				if (*value == "true" || *value == "false")
					return *value == "true";
				return bad(key, *value);
			}

			std::optional<CColor> color(std::string_view key) const
			{
				const std::string* value = text(key);
				if (!value)
					return std::nullopt;
				if (const auto color = CColor::fromString(*value))
					return color;
				return bad(key, *value);
			}

			CBitmap* bitmap(std::string_view key) const
			{
				const std::string* name = text(key);
				if (!name)
					return nullptr;
				const auto found = m_document.bitmaps.find(*name);
				if (found != m_document.bitmaps.end())
					return found->second.get();
				LOG("The UI description has no bitmap ", *name);
				return nullptr;
			}

			CFontRef font(std::string_view key) const
			{
				const std::string* name = text(key);
				if (!name)
					return nullptr;
				const auto found = m_document.fonts.find(*name);
				if (found != m_document.fonts.end())
					return found->second.get();
				LOG("The UI description has no font ", *name);
				return nullptr;
			}

		private:
			std::nullopt_t bad(std::string_view key, const std::string& value) const
			{
				LOG("The attribute ", key, " of a ", m_node.name, " has the unreadable value \"", value, "\"");
				return std::nullopt;
			}

			const UINode& m_node;
			const UIDocument& m_document;
		};

		CView* makeView(const std::string& className, const CRect& rect, const Attributes& attributes)
		{
			CBitmap* bitmap = attributes.bitmap("bitmap");
			const std::string* title = attributes.text("title");
			const std::string text = title ? *title : std::string();
			// Without height-of-one-image, each frame of the strip is taken to be the view's full
			// height.
			const CCoord frame = attributes.number("height-of-one-image").value_or(rect.getHeight());
			if (className == "CView")
				return new CView(rect);
			if (className == "CViewContainer")
				return new CViewContainer(rect);
			if (className == "CKickButton")
				return new CKickButton(rect, nullptr, -1, frame, bitmap);
			if (className == "CAnimKnob")
				return new CAnimKnob(rect, nullptr, -1, frame, bitmap);
			if (className == "CTextLabel")
				return new CTextLabel(rect, text);
			if (className == "CTextEdit")
				return new CTextEdit(rect, nullptr, -1, text);
			if (className == "COptionMenu")
				return new COptionMenu(rect);
			// Reached for any other class name; the lookups above have already run, and they log a
			// missing bitmap all the same.
			LOG("The UI description names the unknown view class ", className);
			return nullptr;
		}

		void applyViewAttributes(CView& view, const Attributes& attributes)
		{
			// Passes null when the element names no bitmap or names an unknown one.
			view.setBackground(attributes.bitmap("bitmap"));
			if (const auto transparent = attributes.boolean("transparent"))
				view.setTransparency(*transparent);
			if (const std::string* name = attributes.text("custom-view-name"))
				view.setAttribute(kCViewCustomViewNameAttribute, static_cast<uint32>(name->size()), name->data());
			if (const std::string* tooltip = attributes.text("tooltip"))
				view.setTooltipText(*tooltip);
		}

		void applyControlAttributes(CControl& control, const Attributes& attributes)
		{
			if (const auto min = attributes.number("min-value"))
				control.setMin(static_cast<float>(*min));
			if (const auto max = attributes.number("max-value"))
				control.setMax(static_cast<float>(*max));
			if (const auto value = attributes.number("default-value"))
				control.setDefaultValue(static_cast<float>(*value));
			if (const auto value = attributes.number("wheel-inc-value"))
				control.setWheelInc(static_cast<float>(*value));
			// Into the range the attributes gave.
			control.setValue(control.getMin());
		}

		void applyTextAttributes(CParamDisplay& display, const Attributes& attributes)
		{
			if (CFontRef font = attributes.font("font"))
				display.setFont(font);
			if (const auto color = attributes.color("font-color"))
				display.setFontColor(*color);
			if (const auto antialias = attributes.boolean("font-antialias"))
				display.setAntialias(*antialias);
			if (const std::string* align = attributes.text("text-alignment"))
				display.setHoriAlign(*align == "left" ? kLeftText : *align == "right" ? kRightText : kCenterText);
		}

	}

	CView* createViewFromNode(const UINode& node, const UIDocument& document)
	{
		const Attributes attributes(node, document);
		const std::string* className = attributes.text("class");
		// A missing or unreadable origin or size defaults to (0, 0).
		const CPoint origin = attributes.point("origin").value_or(CPoint());
		const CPoint size = attributes.point("size").value_or(CPoint());
		// An element without a class attribute becomes a container.
		CView* view = makeView(className ? *className : "CViewContainer", CRect(origin, size), attributes);
		if (!view)
			return nullptr;
		applyViewAttributes(*view, attributes);
		if (auto* control = dynamic_cast<CControl*>(view))
			applyControlAttributes(*control, attributes);
		if (auto* display = dynamic_cast<CParamDisplay*>(view))
			applyTextAttributes(*display, attributes);
		// Children are read only for containers and are ignored in other views. Only child
		// elements named view are built, and one that fails is left out while its siblings are
		// still added.
		if (auto* container = dynamic_cast<CViewContainer*>(view))
			for (const UINode& child : node.children)
				if (child.name == "view")
					if (CView* childView = createViewFromNode(child, document))
						container->addView(childView);
		return view;
	}
}
