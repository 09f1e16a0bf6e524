#pragma once

// What korimaru's windows tell a screen reader of their names and roles,
// beyond what Qt tells it of its own widgets, and the one installation of
// korimaru's interfaces and event handler for the process:
//
// - The panels of the main window are plain groupings, not frames: a screen
//   reader takes a frame for a window of its own and stops following the
//   focus into it.
// - The windows are windows and dialogs, not fillers.
// - Every box and list is named, each caption tied to its control, and a
//   state its colour shows (too short) told in words too.
//
// The key box (MaskedBoxAccessible.h) and the status line
// (StatusLineAccessible.h) have interfaces of their own. The key box's keys
// travel as every password field's do: Qt's bridge hands them to the
// accessibility bus, and a screen reader obscures them by the box's role.

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace korimaru {

class MainWindow;

// Installs korimaru's interfaces and its event handler (once for the
// process: Qt keeps both process-wide) and gives `window` its own interface,
// whatever Qt made for it before. Each of the program's windows calls it
// first.
void installAccessibility(QWidget& window);

// A panel of the main window: a dark area that holds a label and its control.
// To assistive technology it is a grouping without a name of its own.
class Panel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// The main window's controls named as a sighted user reads them from the
// window, each caption label tied to its control, a description where the
// name does not say what a control does, and the status line and key box
// exposed as theirs. Called once its controls are made.
void describeControls(MainWindow& window);

// The state a box's colour shows (too short to use), told in words as well:
// its accessible description and its tooltip say it while it holds, and the
// box's usual description comes back once it does not.
void describeShortness(QWidget* box, bool tooShort);

// The text both boxes' descriptions and tooltips carry while too short.
QString tooShortText();

// Drops an interface that Qt made for `widget` before it took the form that
// korimaru's own interface `Ours` is for, so that the next question makes
// that one.
template <class Ours> void renewInterface(QWidget* widget) {
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(widget);
    if (now != nullptr && dynamic_cast<Ours*>(now) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
    }
}

} // namespace korimaru
