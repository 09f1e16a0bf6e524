#include "app/EnterPressesButtons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace korimaru {

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The Enter key as the program's buttons and boxes have seen it. There is one
// key whichever window its events go to, so there is one record, kept by the
// application object and gone with it.
class EnterKey : public QObject {
public:
    static EnterKey& of(QCoreApplication& app) {
        static const QString name = QStringLiteral("korimaru-enter-key");
        if (auto* key = dynamic_cast<EnterKey*>(
                app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))) {
            return *key;
        }
        auto* key = new EnterKey(&app);
        key->setObjectName(name);
        return *key;
    }

    // A press of Enter: true when it begins a hold, false when it repeats the
    // one before. A repeat is marked so, or comes while a release still waits
    // (X11's pair, whose press came late; a second press that quick joins the
    // first), or carries the timestamp of the last release (the pair's press
    // after the wait, when the desktop was busier still).
    bool press(const QKeyEvent* event) {
        const bool repeat = event->isAutoRepeat() || comingUp_.isActive() ||
                            (event->timestamp() != 0 && event->timestamp() == releasedAt_);
        comingUp_.stop();
        if (!repeat) {
            ++hold_;
        }
        return !repeat;
    }

    // A release of Enter: the key has come up unless a press follows within
    // the wait; `comingUp()` times out when none did.
    void release(const QKeyEvent* event) {
        releasedAt_ = event->timestamp();
        comingUp_.start(EnterPressesButtons::repeatWait());
    }

    // Counts the holds: it changes with each press that begins one.
    quint64 hold() const { return hold_; }

    QTimer& comingUp() { return comingUp_; }

private:
    explicit EnterKey(QObject* parent) : QObject(parent) { comingUp_.setSingleShot(true); }

    QTimer comingUp_;
    ulong releasedAt_ = 0; // the window system's timestamp; 0 when it gave none
    quint64 hold_ = 0;
};

EnterKey& enterKey() {
    return EnterKey::of(*QCoreApplication::instance());
}

// Ignores the Enter of a hold under way when the box opened.
class HeldEnterGuard : public QObject {
public:
    explicit HeldEnterGuard(QWidget& box) : QObject(&box), hold_(enterKey().hold()) {
        // The keys go to the focused button, or to the box when none has it.
        box.installEventFilter(this);
        for (QWidget* child : box.findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(key)) {
            return false;
        }
        EnterKey& enter = enterKey();
        if (event->type() == QEvent::KeyPress) {
            enter.press(key);
        } else {
            enter.release(key);
        }
        return enter.hold() == hold_;
    }

private:
    const quint64 hold_;
};

} // namespace

EnterPressesButtons::EnterPressesButtons(QObject* parent) : QObject(parent) {
    connect(&enterKey().comingUp(), &QTimer::timeout, this, &EnterPressesButtons::keyCameUp);
}

void EnterPressesButtons::watch(QAbstractButton* button) {
    button->installEventFilter(this);
}

std::chrono::milliseconds EnterPressesButtons::repeatWait() {
    // One interval of the keyboard's repeat (within sane bounds), and a margin
    // for a desktop too busy to deliver the repeat's press at once.
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    const int interval = rate > 0 ? std::clamp(1000 / rate, 20, 100) : 100;
    return std::chrono::milliseconds(interval + 40);
}

void EnterPressesButtons::keyCameUp() {
    QPointer<QAbstractButton> button = pressed_;
    const bool releasedHere = releasedHere_;
    pressed_ = nullptr;
    releasedHere_ = false;
    if (button != nullptr && releasedHere && button->isDown()) {
        button->click();
    }
}

bool EnterPressesButtons::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Shift, Ctrl or Alt, Enter is some other key's business.
        if (!isEnter(key) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        if (enterKey().press(key)) {
            if (button->isEnabled()) {
                button->setDown(true);
                pressed_ = button;
                releasedHere_ = false;
            }
        } else if (button == pressed_) {
            // The release before was a repeat's: the key is still down.
            releasedHere_ = false;
        }
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(key)) {
            return false;
        }
        // The click comes once the key has come up (keyCameUp). A button
        // that lost the focus meanwhile has come up of itself, as it does for
        // Space, so the release of a key pressed before presses nothing.
        enterKey().release(key);
        if (button == pressed_) {
            releasedHere_ = true;
        }
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // The button has come up of itself (as it does for Space); its own
        // press is over, and no later release may click it.
        if (button == pressed_) {
            pressed_ = nullptr;
            releasedHere_ = false;
        }
        break;
    default:
        break;
    }
    return false;
}

void ignoreHeldEnter(QWidget& box) {
    new HeldEnterGuard(box);
}

} // namespace korimaru
