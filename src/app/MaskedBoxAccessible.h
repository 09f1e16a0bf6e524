#pragma once

// The key box as assistive technology sees it: a password text whose text,
// value, boundaries and text events are mask characters only, one for each
// of its characters. Qt's own line edit hands out the typed characters in the
// events of its text changes (and a screen reader speaks them); here neither
// the box's accessible text nor any event of its changes carries one.

class QAccessibleEvent;
class QAccessibleInterface;
class QLineEdit;
class QObject;

namespace korimaru {

// Whether `object` is a line edit that masks its text.
bool isMaskedBox(const QObject* object);

// korimaru's interface for a masked box; nullptr for any other object.
QAccessibleInterface* maskedBoxInterface(QObject* object);

// Hands `pass` the copy of a masked box's text or value change that carries
// mask characters in place of the box's (the same lengths), and returns true;
// returns false, passing nothing, for any other event.
bool passMasked(QAccessibleEvent* event, void (*pass)(QAccessibleEvent*));

// The key box, once it masks its text: its accessible text is the mask.
void exposeAsMaskedBox(QLineEdit* box);

} // namespace korimaru
