#pragma once

// frmMenu, the wait window: a small topmost tool window that says
// "お待ち下さい…" and shows the start-up road's progress in its status line
// while the main window is still hidden. Closing it by hand ends the program.

#include "runtime/Session.h"

#include <QWidget>

class QLabel;

namespace korimaru {

class WaitWindow : public QWidget {
    Q_OBJECT

public:
    explicit WaitWindow(Session& s, QWidget* parent = nullptr);

    // The progress line (Label2); painted at once, since a blocking request
    // usually follows.
    void setStatus(const QString& text);

    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }

signals:
    // The user closed the window: ShuttingDown and QuitRequested are set.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Session& s_;
    QLabel* label1_;
    QLabel* label2_;
};

} // namespace korimaru
