#include "app/ErasedCompositions.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QWidget>

namespace korimaru {

ErasedCompositions::ErasedCompositions(QObject* parent) : QObject(parent) {}

void ErasedCompositions::watch(QWidget* field) {
    field->installEventFilter(this);
}

bool ErasedCompositions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::InputMethod) {
        return QObject::eventFilter(watched, event);
    }
    auto* im = static_cast<QInputMethodEvent*>(event);
    const bool commits = !im->commitString().isEmpty() || im->replacementLength() != 0;
    if (commits && !erased_.isEmpty() && preedit_.isEmpty() && im->replacementLength() == 0 &&
        im->commitString() == erased_) {
        // The late commit of what the user erased: nothing enters. The event
        // still passes, so that the field ends any composition it shows.
        im->setCommitString(QString());
    }
    if (commits || !im->preeditString().isEmpty()) {
        erased_.clear();
    } else if (!preedit_.isEmpty()) {
        erased_ = preedit_;
    }
    preedit_ = im->preeditString();
    return QObject::eventFilter(watched, event);
}

} // namespace korimaru
