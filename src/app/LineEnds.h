#pragma once

// The one place where texts cross between the cipher and Qt widgets.
//
// The commands work on the text of the boxes as a Windows program holds it:
// UTF-16 code units, every line end CR LF. A Qt text box keeps line breaks as
// paragraph separators (U+2029) or, for Shift+Enter, line separators (U+2028),
// and turns any CR LF, lone CR or lone LF it is given into one break; so a box
// can hold line breaks but not which characters made them. Reading a box
// therefore gives CR LF for every break, and writing one gives it "\n".

#include "runtime/Text.h"

#include <QString>

namespace korimaru {

// Code unit for code unit, no change at all.
QString toQString(const Text& text);
Text toText(const QString& text);

// What a widget holds (a text document's raw text, a label's or the clipboard's
// text) to the text the commands see: every CR LF, lone CR, lone LF, U+2028
// and U+2029 becomes CR LF. Every other character is kept as it is (a
// no-break space stays a no-break space).
Text textFromWidget(const QString& widgetText);

// A text of the commands to what a widget is given: every CR LF, lone CR and
// lone LF becomes one "\n". Every other character is kept as it is.
QString textForWidget(const Text& text);

} // namespace korimaru
