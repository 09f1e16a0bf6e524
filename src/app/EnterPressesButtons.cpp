#include "app/EnterPressesButtons.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace korimaru {

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void EnterPressesButtons::watch(QAbstractButton* button) {
    button->installEventFilter(this);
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
        if (!key->isAutoRepeat() && button->isEnabled()) {
            button->setDown(true);
            pressed_ = button;
        }
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(key)) {
            return false;
        }
        // Some window systems send a release before each repeated press. A
        // button that lost the focus meanwhile has come up of itself, as it
        // does for Space, so the release of a key pressed before presses
        // nothing.
        if (!key->isAutoRepeat() && button == pressed_) {
            pressed_ = nullptr;
            if (button->isDown()) {
                button->click();
            }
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
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace korimaru
