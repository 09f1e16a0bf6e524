/*
 * Matches key events exactly and maps the text cursor's place to the screen, keeping no state.
 */
#include "app/MenuKeys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace korimaru {

bool isContextMenuKey(const QKeyEvent* event) {
    // Other modifier bits, such as the keypad's, are dropped so that they cannot defeat the exact
    // comparisons.
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (event->key() == Qt::Key_Menu && held == Qt::NoModifier) ||
           (event->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
}

QPoint textCursorPoint(const QPlainTextEdit* box) {
    const QRect cursor = box->cursorRect();
    // With the cursor scrolled out of view, the viewport's top left corner stands in.
    const QPoint inBox = box->viewport()->rect().contains(cursor.bottomLeft())
                             ? cursor.bottomLeft()
                             : box->viewport()->rect().topLeft();
    return box->viewport()->mapToGlobal(inBox);
}

} // namespace korimaru
