#include "app/Accessibility.h"

#include "app/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace korimaru {

namespace {

constexpr const char* StatusLineProperty = "korimaruStatusLine";
constexpr const char* AnnouncementTimer = "korimaruAnnouncement";
constexpr std::chrono::milliseconds AnnouncementQuiet{300};
constexpr std::chrono::milliseconds AnnouncementLongest{3000};
constexpr const char* AnnouncementSince = "korimaruAnnouncementSince";
// A box's description while it is not too short.
constexpr const char* UsualDescriptionProperty = "korimaruDescription";

// ---- The masked box ----

bool masked(const QObject* object) {
    const auto* box = qobject_cast<const QLineEdit*>(object);
    return box != nullptr && box->echoMode() != QLineEdit::Normal;
}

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

// ---- The status line ----

// The announcement inside the status bar: a notification whose name is the
// status line's text. Screen readers speak a notification when it shows,
// wherever the focus is; a label's or a status bar's changes they speak only
// while it has the focus, which a status line never has.
class StatusNotice : public QAccessibleInterface {
public:
    explicit StatusNotice(QLabel* label) : label_(label) {}

    bool isValid() const override { return label_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return label_ != nullptr ? label_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return label_ != nullptr ? QAccessible::queryAccessibleInterface(label_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && label_ != nullptr ? label_->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (label_ == nullptr) {
            return {};
        }
        return QRect(label_->mapToGlobal(QPoint(0, 0)), label_->size());
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = label_ == nullptr || label_->text().isEmpty() || !label_->isVisible();
        return s;
    }

private:
    QPointer<QLabel> label_;
};

// The status line: a status bar named by its text, with the notification as
// its one child.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar), notice_(new StatusNotice(label)),
          noticeId_(QAccessible::registerAccessibleInterface(notice_)) {}
    ~StatusLineAccessible() override { QAccessible::deleteAccessibleInterface(noticeId_); }
    StatusLineAccessible(const StatusLineAccessible&) = delete;
    StatusLineAccessible& operator=(const StatusLineAccessible&) = delete;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? notice_ : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == notice_ ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessibleInterface* notice() const { return notice_; }

private:
    QAccessibleInterface* notice_;
    QAccessible::Id noticeId_;
};

// ---- Interfaces by class ----

// The program's windows: the main and the wait window are windows, the notice
// window a dialog.
QAccessible::Role windowRole(const QString& className) {
    if (className == QLatin1String("korimaru::MainWindow") ||
        className == QLatin1String("korimaru::WaitWindow")) {
        return QAccessible::Window;
    }
    if (className == QLatin1String("korimaru::NoticeWindow")) {
        return QAccessible::Dialog;
    }
    return QAccessible::NoRole;
}

QAccessibleInterface* korimaruInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        return masked(widget) ? new MaskedBoxAccessible(static_cast<QLineEdit*>(widget)) : nullptr;
    }
    if (className == QLatin1String("QLabel")) {
        return widget->property(StatusLineProperty).toBool()
                   ? new StatusLineAccessible(static_cast<QLabel*>(widget))
                   : nullptr;
    }
    if (className == QLatin1String("korimaru::Panel")) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (const QAccessible::Role role = windowRole(className); role != QAccessible::NoRole) {
        return new QAccessibleWidget(widget, role);
    }
    return nullptr;
}

// Drops an interface that Qt made for `widget` before it took the form that
// korimaru's own interface is for, so that the next question makes that one.
template <class Ours> void renewInterface(QWidget* widget) {
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(widget);
    if (now != nullptr && dynamic_cast<Ours*>(now) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
    }
}

// ---- The guard on the events ----

// Qt's update handler is one plain function for the whole process, with no
// object to hold state: the handler it replaced and the time of the last
// event are the process's too, and live here.
QAccessible::UpdateHandler previousHandler = nullptr;
void guardEvent(QAccessibleEvent* event);

// When the last event went out: an announcement waits for a quiet moment.
std::chrono::steady_clock::time_point lastEvent;

// Passes an event on to whoever would have had it without the guard: the
// handler installed before, or else the platform's bridge (which Qt calls
// only while no handler is installed; the bridge raises no event of its own
// while it sends one, so nothing passes meanwhile unguarded).
void passOn(QAccessibleEvent* event) {
    if (previousHandler != nullptr) {
        previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&guardEvent);
}

QObject* eventObject(QAccessibleEvent* event) {
    if (QObject* o = event->object()) {
        return o;
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    return iface != nullptr ? iface->object() : nullptr;
}

// Qt's line edit reports its text changes with the characters inserted,
// removed or replaced, and its value changes with its text; for a masked box
// the same changes go out with mask characters in their place.
void guardEvent(QAccessibleEvent* event) {
    lastEvent = std::chrono::steady_clock::now();
    QObject* object = eventObject(event);
    if (!masked(object)) {
        passOn(event);
        return;
    }
    const auto* box = static_cast<const QLineEdit*>(object);
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textInserted().size()));
        safe.setCursorPosition(e->cursorPosition());
        passOn(&safe);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textRemoved().size()));
        safe.setCursorPosition(e->cursorPosition());
        passOn(&safe);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent safe(object, e->changePosition(),
                                        maskOf(box, e->textRemoved().size()),
                                        maskOf(box, e->textInserted().size()));
        safe.setCursorPosition(e->cursorPosition());
        passOn(&safe);
        return;
    }
    case QAccessible::ValueChanged: {
        QAccessibleValueChangeEvent safe(object, maskOf(box, box->text().size()));
        passOn(&safe);
        return;
    }
    default:
        passOn(event);
        return;
    }
}

// ---- The keys of a masked box ----

// Qt's AT-SPI bridge hands every key the window system delivers (its text,
// its keysym and its scan code) to whoever listens on the accessibility bus,
// before the focused widget sees it, so that a screen reader can follow the
// keyboard; a listener would learn the key code typed into the key box. The
// bridge hands on only keys that come from the window system, so a key for a
// masked box is passed to its window as a key sent by the program itself.
// Every key for the box goes so, not only those that type a character: the
// bridge holds the keys it hands on until the bus has answered, and a
// Backspace or an arrow held there would reach the box after the characters
// typed behind it, and change the key code. A screen reader follows the focus
// out of the box by the focus's own events.

// The widget a key given to `receiver` goes to, as Qt's windows deliver it.
QObject* keyTarget(QObject* receiver) {
    if (QWidget* grabber = QWidget::keyboardGrabber()) {
        return grabber;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    }
    if (receiver->isWindowType()) {
        return static_cast<QWindow*>(receiver)->focusObject();
    }
    return receiver;
}

// Runs for every event Qt delivers, ahead of every event filter: the
// bridge's filter puts itself first again whenever a listener comes or goes
// on the bus, so no filter of the program's could stay ahead of it.
bool guardKey(void** data) {
    auto* event = static_cast<QEvent*>(data[1]);
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !event->spontaneous()) {
        return false;
    }
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key pressed in the box and released after the focus left it (the
    // last character, still down as Tab goes down) is the box's too. The key
    // is known by its scan code, which a Shift going down meanwhile leaves
    // as it was, where the window system gives one.
    static std::vector<std::pair<int, quint32>> pressedInBox;
    const std::pair<int, quint32> which = key->nativeScanCode() != 0
                                              ? std::pair<int, quint32>{0, key->nativeScanCode()}
                                              : std::pair<int, quint32>{key->key(), 0};
    const auto pressed = std::find(pressedInBox.begin(), pressedInBox.end(), which);
    if (event->type() == QEvent::KeyPress) {
        if (!masked(keyTarget(receiver))) {
            return false;
        }
        if (pressed == pressedInBox.end()) {
            pressedInBox.push_back(which);
        }
    } else if (pressed != pressedInBox.end()) {
        pressedInBox.erase(pressed);
    } else if (!masked(keyTarget(receiver))) {
        return false;
    }
    QKeyEvent own(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                  static_cast<quint16>(key->count()), key->device());
    own.setTimestamp(key->timestamp());
    own.setAccepted(key->isAccepted());
    *static_cast<bool*>(data[2]) = QCoreApplication::sendEvent(receiver, &own);
    key->setAccepted(own.isAccepted());
    return true;
}

} // namespace

void installAccessibility(QWidget& window) {
    // Qt's factories and its update handler are the process's own, not a
    // window's: installed once, for every window.
    static const bool installed = [] {
        QAccessible::installFactory(&korimaruInterface);
        previousHandler = QAccessible::installUpdateHandler(&guardEvent);
        QInternal::registerCallback(QInternal::EventNotifyCallback, &guardKey);
        return true;
    }();
    (void)installed;
    // Qt's interface for the plain widget the window was while its base class
    // was being made may be cached already.
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(&window);
    const QAccessible::Role role =
        windowRole(QString::fromLatin1(window.metaObject()->className()));
    if (now != nullptr && role != QAccessible::NoRole && now->role() != role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
    }
}

void exposeAsStatusLine(QLabel* label) {
    label->setProperty(StatusLineProperty, true);
    renewInterface<StatusLineAccessible>(label);
    // The announcement waits for a quiet moment (at most a few seconds): the
    // end of a command changes the state of every control at once, and a
    // screen reader that finds that many events queued drops all but the
    // focus's, the announcement among them. Texts that follow each other
    // faster than that are announced once, as the last.
    auto* announce = new QTimer(label);
    announce->setObjectName(QString::fromLatin1(AnnouncementTimer));
    announce->setSingleShot(true);
    QObject::connect(announce, &QTimer::timeout, label, [label, announce] {
        if (label->text().isEmpty() || !QAccessible::isActive()) {
            return;
        }
        using namespace std::chrono;
        const auto now = steady_clock::now();
        const auto since = steady_clock::time_point(
            steady_clock::duration(label->property(AnnouncementSince).toLongLong()));
        const auto quiet = duration_cast<milliseconds>(now - lastEvent);
        if (quiet < AnnouncementQuiet && now - since < AnnouncementLongest) {
            announce->start(AnnouncementQuiet - quiet);
            return;
        }
        if (auto* line =
                dynamic_cast<StatusLineAccessible*>(QAccessible::queryAccessibleInterface(label))) {
            QAccessibleEvent shown(line->notice(), QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
    });
}

void exposeAsMaskedBox(QLineEdit* box) {
    renewInterface<MaskedBoxAccessible>(box);
}

void setStatusLine(QLabel* label, const QString& text) {
    label->setText(text);
    if (!QAccessible::isActive()) {
        return;
    }
    // QLabel reports a new text only while it has no accessible name of its
    // own, and a cleared one not at all.
    QAccessibleEvent named(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    if (auto* announce = label->findChild<QTimer*>(QString::fromLatin1(AnnouncementTimer),
                                                   Qt::FindDirectChildrenOnly)) {
        label->setProperty(
            AnnouncementSince,
            static_cast<qlonglong>(std::chrono::steady_clock::now().time_since_epoch().count()));
        announce->start(AnnouncementQuiet);
    }
}

QString tooShortText() {
    return QStringLiteral("文字数が足りません（7文字以上）");
}

void describeControls(MainWindow& w) {
    const auto describe = [](QWidget* control, const QString& name, const QString& description) {
        if (!name.isEmpty()) {
            control->setAccessibleName(name);
        }
        control->setAccessibleDescription(description);
        control->setProperty(UsualDescriptionProperty, description);
    };
    describe(w.inputBox(), QStringLiteral("上部テキスト"),
             QStringLiteral("暗号化する文、または復号化する暗号文"));
    describe(w.resultBox(), QStringLiteral("下部テキスト"),
             QStringLiteral("暗号化または復号化の結果"));
    describe(w.keyBox(), QStringLiteral("鍵コード"), QString());
    describe(w.strengthList(), QStringLiteral("暗号化難易度"), QString());
    describe(w.stopButton(), {}, QStringLiteral("実行中の暗号化または復号化を中止します"));
    describe(w.encryptButton(), {},
             QStringLiteral("上部テキストを暗号化して下部テキストに出します"));
    describe(w.decryptButton(), {},
             QStringLiteral("上部テキストの暗号文を復号化して下部テキストに出します"));
    describe(w.copyInputButton(), {}, QStringLiteral("上部テキストをクリップボードにコピーします"));
    describe(w.resetInputButton(), {}, QStringLiteral("上部テキストを空にします"));
    describe(w.copyResultButton(), {},
             QStringLiteral("下部テキストをクリップボードにコピーします"));
    describe(w.resetResultButton(), {}, QStringLiteral("下部テキストを空にします"));
    describe(w.resetKeyButton(), {}, QStringLiteral("鍵コードを空にします"));

    // Each caption beside its control: the control's label for assistive
    // technology. (The captions carry no access key: a click on one still
    // goes to the upper box, and no key moves the focus by them.)
    w.keyCaption()->setBuddy(w.keyBox());
    w.strengthCaption()->setBuddy(w.strengthList());
    w.statusCaption()->setBuddy(w.statusLine());

    exposeAsStatusLine(w.statusLine());
    exposeAsMaskedBox(w.keyBox());
}

void describeShortness(QWidget* box, bool tooShort) {
    const QString description =
        tooShort ? tooShortText() : box->property(UsualDescriptionProperty).toString();
    if (box->accessibleDescription() != description) {
        box->setAccessibleDescription(description);
    }
    box->setToolTip(tooShort ? tooShortText() : QString());
}

bool isContextMenuKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (event->key() == Qt::Key_Menu && held == Qt::NoModifier) ||
           (event->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
}

QPoint textCursorPoint(const QPlainTextEdit* box) {
    const QRect cursor = box->cursorRect();
    const QPoint inBox = box->viewport()->rect().contains(cursor.bottomLeft())
                             ? cursor.bottomLeft()
                             : box->viewport()->rect().topLeft();
    return box->viewport()->mapToGlobal(inBox);
}

} // namespace korimaru
