/*
 * Carries out clipboard and selection edits on one of two plain-text boxes from a pop-up menu.
 * Opening the menu first sets which items are enabled, and a triggered item then runs through one
 * wrapper that refuses overlapping commands and reports failure. The edits share one pattern: read
 * the box's text and selection as plain positions, build the new text around them, set it whole,
 * then place the caret. The box is looked up afresh from the session at each step, not remembered
 * from the opening.
 */
#include "app/ContextMenu.h"

#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "runtime/MessageBoxes.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace korimaru {

namespace {

// The box's text with one character per position, as its cursor counts:
// every line break is one "\n".
QString boxText(const QPlainTextEdit* box) {
    // The raw text keeps no-break spaces, which toPlainText() would turn into ordinary ones. Both
    // separators are swapped one for one, so string indexes stay equal to cursor positions.
    QString t = box->document()->toRawText();
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    t.replace(QChar(0x2028), QLatin1Char('\n'));
    return t;
}

// textCursor() gives a copy, so the moved cursor must be set back; moving it without KeepAnchor
// also drops any selection.
void setCaret(QPlainTextEdit* box, int position) {
    QTextCursor c = box->textCursor();
    c.setPosition(position);
    box->setTextCursor(c);
}

} // namespace

// Members are initialised in the order the class declares them, so that order is also the order of
// the items in the menu.
ContextMenu::ContextMenu(Session& session, QtUi& ui, MainWindow& window)
    : QMenu(QStringLiteral("メニュー"), &window), session_(session), ui_(ui), window_(window),
      cut_(addAction(QStringLiteral("切り取り(&S)"))),
      copy_(addAction(QStringLiteral("コピー(&T)"))),
      paste_(addAction(QStringLiteral("貼り付け(&U)"))),
      delete_(addAction(QStringLiteral("削除(&V)"))),
      all_(addAction(QStringLiteral("すべて選択(&W)"))) {
    setObjectName(QStringLiteral("mnuMenu"));
    connect(cut_, &QAction::triggered, this,
            [this] { item(u"切り取りに失敗しました。", [this] { return cutSelection(); }); });
    connect(copy_, &QAction::triggered, this, [this] {
        item(u"クリップボードにコピーの際にエラーしました。", [this] { return copySelection(); });
    });
    connect(paste_, &QAction::triggered, this,
            [this] { item(u"貼り付けに失敗しました。", [this] { return pasteClipboard(); }); });
    connect(delete_, &QAction::triggered, this,
            [this] { item(u"削除に失敗しました。", [this] { return deleteSelection(); }); });
    connect(all_, &QAction::triggered, this,
            [this] { item(u"エラーしました。", [this] { return selectWhole(); }); });
}

// Any MenuTarget other than 1 means the result box.
QPlainTextEdit* ContextMenu::target() const {
    return session_.MenuTarget == 1 ? window_.inputBox() : window_.resultBox();
}

void ContextMenu::updateStates() {
    const QPlainTextEdit* box = target();
    const QTextCursor c = box->textCursor();
    const int selected = c.selectionEnd() - c.selectionStart();
    const int length = static_cast<int>(boxText(box).size());
    cut_->setEnabled(selected > 0);
    copy_->setEnabled(selected > 0);
    delete_->setEnabled(selected > 0);
    paste_->setEnabled(!session_.ClipboardText.empty());
    all_->setEnabled(length > 0 && selected != length);
}

void ContextMenu::openAt(const QPoint& globalPos) {
    if (!target()->isEnabled()) {
        return;
    }
    // popup() returns at once, so the box may change before an item is picked; item() therefore
    // tests again.
    updateStates();
    popup(globalPos);
}

template <class Work> void ContextMenu::item(const char16_t* failure, Work work) {
    // A disabled box (the result box before its first result, both boxes
    // during a command) takes no edit from the menu.
    if (session_.CommandBusy || !target()->isEnabled()) {
        return;
    }
    // Held until after the failure notice, so an item triggered meanwhile returns without doing
    // anything.
    session_.CommandBusy = true;
    if (!work()) {
        notify(session_, ui_, Text(failure), MessageIcon::Warning);
    }
    session_.CommandBusy = false;
}

bool ContextMenu::cutSelection() {
    QPlainTextEdit* box = target();
    const QString t = boxText(box);
    const QTextCursor c = box->textCursor();
    const int start = c.selectionStart();
    const int n = c.selectionEnd() - start;
    const QString piece = t.mid(start, n);
    // The clipboard comes first, so a failure here leaves the box's text untouched.
    if (!ui_.clearClipboard() || !ui_.setClipboardText(textFromWidget(piece))) {
        return false;
    }
    // With "abcdef" and positions 2 to 4 selected, this leaves "abef" and the caret at 2.
    box->setPlainText(t.left(start) + t.mid(start + n));
    setCaret(box, start);
    return true;
}

bool ContextMenu::copySelection() {
    QPlainTextEdit* box = target();
    const QTextCursor c = box->textCursor();
    const int start = c.selectionStart();
    const QString piece = boxText(box).mid(start, c.selectionEnd() - start);
    if (!ui_.clearClipboard() || !ui_.setClipboardText(textFromWidget(piece))) {
        return false;
    }
    const QTextCursor again = box->textCursor();
    // The caret lands at the selection's end, which is no longer selected: start 2 with 3
    // characters selected gives 5.
    setCaret(box, start + (again.selectionEnd() - again.selectionStart()));
    return true;
}

bool ContextMenu::pasteClipboard() {
    QPlainTextEdit* box = target();
    session_.ClipboardText = ui_.clipboardText();
    const QString t = boxText(box);
    const QTextCursor c = box->textCursor();
    const int start = c.selectionStart();
    const int n = c.selectionEnd() - start;
    const QString pasted = textForWidget(session_.ClipboardText);
    box->setPlainText(t.left(start) + pasted + t.mid(start + n));
    // Counts the text as converted for the widget, since that is what was inserted.
    setCaret(box, start + static_cast<int>(pasted.size()));
    return true;
}

bool ContextMenu::deleteSelection() {
    QPlainTextEdit* box = target();
    const QString t = boxText(box);
    const QTextCursor c = box->textCursor();
    // Saved as a number because a QTextCursor follows its document, and setPlainText() would move
    // it.
    const int start = c.selectionStart();
    box->setPlainText(t.left(start) + t.mid(c.selectionEnd()));
    setCaret(box, start);
    return true;
}

bool ContextMenu::selectWhole() {
    QPlainTextEdit* box = target();
    QTextCursor c = box->textCursor();
    c.setPosition(0);
    // The anchor stays at 0 while the caret goes to the end, so the order of the two moves
    // matters.
    c.setPosition(static_cast<int>(boxText(box).size()), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    return true;
}

} // namespace korimaru
