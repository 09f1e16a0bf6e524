#pragma once

// The main window's controls, made from one table (form name, kind, caption,
// colour, place in twips) and laid out on the twip grid, growing until every
// caption and status text shows whole and kept whole on the screen.

#include <QColor>
#include <QPalette>

class QWidget;

namespace korimaru {

// The colours of the window (red, green, blue).
extern const QColor WindowGrey;
extern const QColor PanelGrey;
extern const QColor ButtonFace;
extern const QColor InputGreen;
extern const QColor ResultYellow;
extern const QColor KeyCyan;
extern const QColor ShortGrey;
extern const QColor StrengthBlue;
extern const QColor CaptionYellow;
extern const QColor ArrowPink;
extern const QColor StatusCyan;

// Texts this short are too short to use: their box turns light grey.
constexpr int ShortTextMax = 6;

// One colour role in every state (enabled, disabled, inactive), so that a
// disabled control keeps its colours.
void paint(QWidget* w, QPalette::ColorRole role, const QColor& colour);

// One colour role while the control is enabled; disabled, it looks as the
// platform draws a disabled control (greyed text).
void paintEnabled(QWidget* w, QPalette::ColorRole role, const QColor& colour);

// Makes every control of the main window in `window`, each named by its form
// name (Text1, Command1, Frame2, ...), and lays them out.
void makeControls(QWidget& window);

} // namespace korimaru
