#pragma once

// Keeps a composition that the user erased out of the text.
//
// An input method shows what is being composed (the preedit) in the field
// until it is committed. The user erases it with BackSpace or cancels it with
// Escape, and the field shows nothing of it any more; yet some input methods
// still hold it, and commit it when the focus leaves the field or the field
// is disabled (Qt 6.4's ibus module remembers the last preedit it was sent
// and commits it on focus-out, even when the input method has emptied it
// since). The text would then hold what the user saw vanish.
//
// So the filter remembers what the user saw: a composition whose preedit
// went empty without a commit is erased, and a commit of exactly that text,
// coming before any new preedit, enters no field. The first commit after an
// erasure, whatever it holds, and every new preedit end the matter: a
// composition typed again and committed counts as always. The input method
// serves the whole program through one context, so one filter watches every
// field, and the late commit is caught in whichever field it reaches.

#include <QObject>
#include <QString>

class QWidget;

namespace korimaru {

class ErasedCompositions : public QObject {
    Q_OBJECT

public:
    explicit ErasedCompositions(QObject* parent);

    // Watches a field that takes an input method's text.
    void watch(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The preedit the user sees now, and the composition erased last (empty
    // where none waits for its late commit).
    QString preedit_;
    QString erased_;
};

} // namespace korimaru
