#pragma once

// Window layouts are given in twips (1/1440 inch). They were drawn for a 9 pt
// font at 96 DPI, 15 twips a pixel; a desktop whose font or logical
// resolution is larger makes the twip larger in proportion, so that the
// whole window grows with its text.

#include <cmath>

namespace korimaru {

// The font the layouts were drawn for, in points.
inline constexpr double DesignFontPoints = 9.0;

// How many pixels a twip is at `dpi` dots per inch with a desktop font of
// `fontPoints`.
inline double pixelsPerTwipAt(double dpi, double fontPoints) {
    return dpi / 1440.0 * fontPoints / DesignFontPoints;
}

// `twips` in pixels at `dpi` dots per inch, rounded to the nearest whole
// pixel, halves to even.
inline int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::nearbyint(twips * dpi / 1440.0));
}

} // namespace korimaru
