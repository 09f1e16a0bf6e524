#pragma once

// The text boxes' menu from the keyboard: which keys open it, and where.

#include <QPoint>

class QKeyEvent;
class QPlainTextEdit;

namespace korimaru {

// Whether the key opens a context menu from the keyboard: the Menu key, or
// Shift+F10.
bool isContextMenuKey(const QKeyEvent* event);

// Where a menu opened from the keyboard stands: under the box's text cursor,
// in global coordinates.
QPoint textCursorPoint(const QPlainTextEdit* box);

} // namespace korimaru
