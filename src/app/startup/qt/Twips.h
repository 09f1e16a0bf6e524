#pragma once

// Window layouts are given in twips (1/1440 inch); a widget's size in pixels
// follows from its screen's logical resolution (15 twips a pixel at 96 DPI).

#include <cmath>

namespace korimaru {

// `twips` in pixels at `dpi` dots per inch, rounded to the nearest whole
// pixel, halves to even.
inline int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::nearbyint(twips * dpi / 1440.0));
}

} // namespace korimaru
