#pragma once

// What korimaru's windows tell a screen reader, beyond what Qt tells it of
// its own widgets:
//
// - A masked box (the key box) shows its text to assistive technology as it
//   shows it on screen: as mask characters only. Qt's own line edit hands out
//   the typed characters in the events of its text changes (and a screen
//   reader speaks them); here both the box's accessible text and every event
//   of its changes carry the mask, whatever the box holds. Nor does a key
//   for it reach the accessibility bus: Qt's bridge would hand its character
//   to every keystroke listener there.
// - The panels of the main window are plain groupings, not frames: a screen
//   reader takes a frame for a window of its own and stops following the
//   focus into it.
// - The windows are windows and dialogs, not fillers.
// - The status line is a status bar whose every new text is announced (as a
//   notification inside it, which screen readers speak wherever the focus
//   is), and whose clearing is reported too.
//
// installAccessibility() installs the interfaces and the guards on the events
// and the keys once for the process; each of the program's windows calls it first.

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korimaru {

class MainWindow;

// Installs them (once) and gives `window` its own interface, whatever Qt made
// for it before.
void installAccessibility(QWidget& window);

// A panel of the main window: a dark area that holds a label and its control.
// To assistive technology it is a grouping without a name of its own.
class Panel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Makes `label` the window's status line: a status bar whose name is its
// text. Call before the label is shown.
void exposeAsStatusLine(QLabel* label);

// The key box, once it masks its text: its accessible text is the mask.
void exposeAsMaskedBox(QLineEdit* box);

// Writes the status line, and tells assistive technology: the status bar's
// name changes at once, and a new text is announced a moment later (the last
// of several that follow fast), unless the line is empty by then.
void setStatusLine(QLabel* label, const QString& text);

// The main window's controls named as a sighted user reads them from the
// window, each caption label tied to its control, a description where the
// name does not say what a control does, and the status line and key box
// exposed as above. Called once its controls are made.
void describeControls(MainWindow& window);

// The state a box's colour shows (too short to use), told in words as well:
// its accessible description and its tooltip say it while it holds, and the
// box's usual description comes back once it does not.
void describeShortness(QWidget* box, bool tooShort);

// The text both boxes' descriptions and tooltips carry while too short.
QString tooShortText();

// Whether the key opens a context menu from the keyboard: the Menu key, or
// Shift+F10.
bool isContextMenuKey(const QKeyEvent* event);

// Where a menu opened from the keyboard stands: under the box's text cursor,
// in global coordinates.
QPoint textCursorPoint(const QPlainTextEdit* box);

} // namespace korimaru
