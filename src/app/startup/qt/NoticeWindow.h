#pragma once

// frmInfo, the notice window: shows the start-up page's notice as plain text
// in a read-only box, with a check box to acknowledge it and a close button.
// It is topmost, has a fixed size and no minimise or maximise button, and is
// centred on the screen. Closing it, however that happens, runs the given
// closing action once (which logs an acknowledged notice).

#include "runtime/Session.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace korimaru {

class NoticeWindow : public QWidget {
    Q_OBJECT

public:
    NoticeWindow(Session& s, std::function<void()> closing, QWidget* parent = nullptr);

    // Shows `notice` (CR LF line ends) in the box.
    void setNotice(const Text& notice);

    // Raises the window and makes it the active window, which holds the
    // focus (at first in its box), so that its access keys reach it rather
    // than the window behind it. Topmost is not enough: the window system shows a
    // window above the others, but the keys go to the one last activated.
    void bringToFront();

    // Puts the window above `main`, which has just been shown. On X11 it
    // becomes a child of `main` for the window system, which keeps a child
    // above its parent. On Wayland, where a program can neither raise its
    // window nor keep it on top, it is mapped again after `main` has its
    // first frame, as the newest window. Call once `main` shows.
    void standAbove(QWidget& main);

    // True from the moment its closing began (NoticeClosing).
    bool closing() const { return closing_; }

    QPlainTextEdit* text1() const { return text1_; }
    QCheckBox* check1() const { return check1_; }
    QPushButton* command1() const { return command1_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Session& s_;
    std::function<void()> closingAction_;
    bool closing_ = false;
    QPlainTextEdit* text1_;
    QCheckBox* check1_;
    QPushButton* command1_;
};

} // namespace korimaru
