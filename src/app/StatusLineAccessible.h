#pragma once

// A status line as assistive technology sees it: a status bar whose name is
// its text, and whose every new text is announced as a notification inside
// it (screen readers speak a notification wherever the focus is; a label's or
// a status bar's changes they speak only while it has the focus, which a
// status line never has). Its clearing is reported too.

#include <QString>

class QAccessibleInterface;
class QLabel;
class QObject;

namespace korimaru {

// Makes `label` the window's status line. Call before the label is shown.
void exposeAsStatusLine(QLabel* label);

// Writes the status line, and tells assistive technology: the status bar's
// name changes at once, and a new text is announced a moment later (the last
// of several that follow fast), unless the line is empty by then.
void setStatusLine(QLabel* label, const QString& text);

// korimaru's interface for a status line; nullptr for any other object.
QAccessibleInterface* statusLineInterface(QObject* object);

// Told of every accessibility event the program sends: an announcement waits
// until they have calmed.
void noteAccessibilityEvent();

} // namespace korimaru
