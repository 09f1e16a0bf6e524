#include "app/MaskedBoxAccessible.h"

#include "app/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace korimaru {

namespace {

// The character the box draws in place of each of its characters.
QChar maskCharacter(const QLineEdit* box) {
    const int c = box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box);
    return c > 0 && c <= 0xFFFF ? QChar(static_cast<char16_t>(c)) : QChar(u'*');
}

QString maskOf(const QLineEdit* box, qsizetype length) {
    return QString(length, maskCharacter(box));
}

// A masked box as assistive technology sees it: an editable password text
// whose text is the mask, one mask character for each of its characters; its
// selection and cursor are the box's own. Nothing here hands out a character
// of the box's text.
class MaskedBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedBoxAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.passwordEdit = true;
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return maskOf(box(), characterCount());
        }
        return QAccessibleWidget::text(t);
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { box()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override {
        box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const int count = characterCount();
        const int start = std::clamp(startOffset, 0, count);
        const int end = endOffset < 0 ? count : std::clamp(endOffset, start, count);
        return maskOf(box(), end - start);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    // The mask is one piece: it has no words, sentences or lines of its own,
    // only its characters. (Qt's own search for a word's or a sentence's
    // bounds never ends in a text without any.)
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return piece(offset, boundary, 0, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return piece(offset, boundary, -1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return piece(offset, boundary, 1, startOffset, endOffset);
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    // No attributes, over the whole mask: a screen reader that found an
    // empty run at each character told one character fewer than the box holds.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The piece at `offset`, or the one `step` pieces before or after it.
    QString piece(int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                  int* endOffset) const {
        const int count = characterCount();
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset > count) {
            return {};
        }
        if (boundary == QAccessible::CharBoundary) {
            const int at = offset + step;
            if (at < 0 || at >= count) {
                return {};
            }
            *startOffset = at;
            *endOffset = at + 1;
            return maskOf(box(), 1);
        }
        if (step != 0 || count == 0) {
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return maskOf(box(), count);
    }
};

QObject* eventObject(QAccessibleEvent* event) {
    if (QObject* o = event->object()) {
        return o;
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    return iface != nullptr ? iface->object() : nullptr;
}

} // namespace

bool isMaskedBox(const QObject* object) {
    const auto* box = qobject_cast<const QLineEdit*>(object);
    return box != nullptr && box->echoMode() != QLineEdit::Normal;
}

QAccessibleInterface* maskedBoxInterface(QObject* object) {
    return isMaskedBox(object) ? new MaskedBoxAccessible(static_cast<QLineEdit*>(object)) : nullptr;
}

// Qt's line edit reports its text changes with the characters inserted,
// removed or replaced, and its value changes with its text; for a masked box
// the same changes go out with mask characters in their place.
bool passMasked(QAccessibleEvent* event, void (*pass)(QAccessibleEvent*)) {
    QObject* object = eventObject(event);
    if (!isMaskedBox(object)) {
        return false;
    }
    const auto* box = static_cast<const QLineEdit*>(object);
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textInserted().size()));
        safe.setCursorPosition(e->cursorPosition());
        pass(&safe);
        return true;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textRemoved().size()));
        safe.setCursorPosition(e->cursorPosition());
        pass(&safe);
        return true;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textRemoved().size()),
                                        maskOf(box, e->textInserted().size()));
        safe.setCursorPosition(e->cursorPosition());
        pass(&safe);
        return true;
    }
    case QAccessible::ValueChanged: {
        QAccessibleValueChangeEvent safe(object, maskOf(box, box->text().size()));
        pass(&safe);
        return true;
    }
    default:
        return false;
    }
}

void exposeAsMaskedBox(QLineEdit* box) {
    renewInterface<MaskedBoxAccessible>(box);
}

} // namespace korimaru
