#pragma once

// korimaru's icon, drawn from the SVG compiled into the program
// (data/korimaru.svg) at the sizes window systems ask for.

#include <QIcon>

namespace korimaru {

// Empty when the SVG cannot be drawn.
QIcon programIcon();

// Makes the icon every window's: the main, wait and notice windows and the
// message boxes. Needs the QApplication.
void installProgramIcon();

} // namespace korimaru
