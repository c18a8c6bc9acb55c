/*
 * Plain value types: CPoint and CRect hold coordinates in whatever system the caller uses, and
 * CGraphicsTransform maps between systems with a per-axis scale and offset. Rectangles are
 * half-open, so a point on the right or bottom edge is outside and rectangles sharing an edge do
 * not overlap. Transforming a rectangle maps its two corners and reorders them, so the result
 * stays well-formed even under a negative scale.
 */
#pragma once

#include "vstguibase.h"

#include <algorithm>
#include <cmath>

// Points, rectangles and the scale-and-move transforms between coordinate systems.
namespace VSTGUI
{
	struct CPoint
	{
		CCoord x = 0;
		CCoord y = 0;

		constexpr CPoint() = default;
		constexpr CPoint(CCoord x, CCoord y) : x(x), y(y) {}

		constexpr CPoint& offset(CCoord dx, CCoord dy)
		{
			x += dx;
			y += dy;
			return *this;
		}
		constexpr CPoint operator+(const CPoint& other) const { return {x + other.x, y + other.y}; }
		constexpr CPoint operator-(const CPoint& other) const { return {x - other.x, y - other.y}; }
		constexpr bool operator==(const CPoint&) const = default;
	};

	// Left and top inside, right and bottom outside.
	struct CRect
	{
		CCoord left = 0;
		CCoord top = 0;
		CCoord right = 0;
		CCoord bottom = 0;

		constexpr CRect() = default;
		constexpr CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
		    : left(left), top(top), right(right), bottom(bottom)
		{}
		constexpr CRect(const CPoint& origin, const CPoint& size)
		    : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
		{}

		constexpr CCoord getWidth() const { return right - left; }
		constexpr CCoord getHeight() const { return bottom - top; }
		constexpr CRect& setWidth(CCoord width)
		{
			right = left + width;
			return *this;
		}
		constexpr CRect& setHeight(CCoord height)
		{
			bottom = top + height;
			return *this;
		}
		constexpr CPoint getTopLeft() const { return {left, top}; }
		constexpr CPoint getCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
		// Zero or negative width or height counts as empty.
		constexpr bool isEmpty() const { return right <= left || bottom <= top; }

		constexpr CRect& offset(CCoord dx, CCoord dy)
		{
			left += dx;
			right += dx;
			top += dy;
			bottom += dy;
			return *this;
		}
		// Keeps the size.
		constexpr CRect& moveTo(const CPoint& origin) { return offset(origin.x - left, origin.y - top); }

		constexpr bool pointInside(const CPoint& point) const
		{
			// Half-open: in (0, 0, 10, 10), x = 10 is outside.
			return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
		}
		constexpr bool rectOverlap(const CRect& other) const
		{
			// Strict comparisons: (0, 0, 10, 10) and (10, 0, 20, 10) do not overlap.
			return right > other.left && left < other.right && bottom > other.top && top < other.bottom;
		}
		// The intersection; empty when they do not overlap.
		constexpr CRect& bound(const CRect& other)
		{
			left = std::max(left, other.left);
			top = std::max(top, other.top);
			// max(left, …) keeps the width non-negative. For example, (0, 0, 10, 10) bounded by
			// (20, 0, 30, 10) gives left 20 and right 20: empty, not inverted.
			right = std::max(left, std::min(right, other.right));
			bottom = std::max(top, std::min(bottom, other.bottom));
			return *this;
		}
		constexpr CRect& unite(const CRect& other)
		{
			// Empty rectangles are not skipped: uniting with (0, 0, 0, 0) stretches the result to
			// the origin.
			left = std::min(left, other.left);
			top = std::min(top, other.top);
			right = std::max(right, other.right);
			bottom = std::max(bottom, other.bottom);
			return *this;
		}
		// Grown to whole numbers.
		CRect& makeIntegral()
		{
			// Example: (1.2, 2.5, 3.1, 4) becomes (1, 2, 4, 4), covering every pixel the original
			// touched.
			left = std::floor(left);
			top = std::floor(top);
			right = std::ceil(right);
			bottom = std::ceil(bottom);
			return *this;
		}

		constexpr bool operator==(const CRect&) const = default;
	};

	// x' = scaleX * x + dx, y' = scaleY * y + dy: the only transforms the toolkit needs.
	struct CGraphicsTransform
	{
		double scaleX = 1;
		double scaleY = 1;
		double dx = 0;
		double dy = 0;

		constexpr CGraphicsTransform& scale(double sx, double sy)
		{
			// The offset is scaled too, so the scale applies after the existing transform.
			// translate(10, 0).scale(2, 2) maps x to 2x + 20.
			scaleX *= sx;
			scaleY *= sy;
			dx *= sx;
			dy *= sy;
			return *this;
		}
		constexpr CGraphicsTransform& translate(double x, double y)
		{
			// The translation is added after the scale: scale(2, 2).translate(10, 0) maps x to 2x
			// + 10.
			dx += x;
			dy += y;
			return *this;
		}
		// This transform applied after `inner`.
		constexpr CGraphicsTransform operator*(const CGraphicsTransform& inner) const
		{
			// Example: outer (scale 2, dx 5) times inner (scale 3, dx 1) maps x to 2(3x + 1) + 5 =
			// 6x + 7, so scaleX = 6 and dx = 7.
			return {scaleX * inner.scaleX, scaleY * inner.scaleY, scaleX * inner.dx + dx, scaleY * inner.dy + dy};
		}
		// Solves x' = s·x + d for x, giving x = (x' − d)/s. This needs nonzero scales.
		constexpr CGraphicsTransform inverse() const { return {1 / scaleX, 1 / scaleY, -dx / scaleX, -dy / scaleY}; }

		constexpr const CGraphicsTransform& transform(CPoint& point) const
		{
			point = {scaleX * point.x + dx, scaleY * point.y + dy};
			return *this;
		}
		constexpr const CGraphicsTransform& transform(CRect& rect) const
		{
			CPoint topLeft = rect.getTopLeft();
			CPoint bottomRight{rect.right, rect.bottom};
			transform(topLeft);
			transform(bottomRight);
			// A negative scale swaps the corners. For example, scaleX −1 maps (2, …, 5, …) to −2
			// and −5, which are reordered to left −5 and right −2.
			rect = {std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
			        std::max(topLeft.x, bottomRight.x), std::max(topLeft.y, bottomRight.y)};
			return *this;
		}
		constexpr bool operator==(const CGraphicsTransform&) const = default;
	};
}
