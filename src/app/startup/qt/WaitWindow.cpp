#include "app/startup/qt/WaitWindow.h"

#include "app/Accessibility.h"
#include "app/FixedWindowStates.h"
#include "app/LineEnds.h"
#include "app/StatusLineAccessible.h"
#include "app/WindowLook.h"
#include "app/startup/StartupMessages.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <algorithm>

namespace korimaru {

namespace {

// Client area, in twips.
constexpr int ClientWidth = 6768;
constexpr int ClientHeight = 1200;
// The outer height adds a tool window's narrow caption bar and its borders.
constexpr int FrameHeight = 330;

constexpr int Label1Left = 1440, Label1Width = 3855, Label1Height = 615;
constexpr int Label2Left = 1200, Label2Width = 4335, Label2Height = 255;

// Label1 stands a little above the middle of the window, Label2 just below it.
constexpr int Label1Top = (ClientHeight + FrameHeight) / 2 - Label1Height / 2 - 180;
constexpr int Label2Top = Label1Top + Label1Height + 50;

} // namespace

WaitWindow::WaitWindow(Session& s, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      s_(s), label1_(new QLabel(QStringLiteral("お待ち下さい…"), this)), label2_(new QLabel(this)) {
    installAccessibility(*this);
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("korimaru"));
    // Closing it ends the program through the road; it never quits the event
    // loop by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Neither minimised, maximised nor full screen, whatever the window system
    // offers: its close button, the only way to stop the start, stays in
    // reach.
    new FixedWindowStates(*this, FixedWindowStates::Minimising::Undone);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* grid = new TwipLayout(*this, ClientWidth, ClientHeight);

    label1_->setObjectName(QStringLiteral("Label1"));
    QFont pop;
    pop.setFamilies({QStringLiteral("HGS創英角ﾎﾟｯﾌﾟ体"), QStringLiteral("Noto Sans CJK JP")});
    pop.setPointSizeF(desktopPoints(26.4));
    label1_->setFont(pop);
    label1_->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0); background: transparent;"));
    grid->place(label1_, Label1Left, Label1Top, Label1Width, Label1Height);

    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setTextFormat(Qt::PlainText);
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192); background: transparent;"));
    grid->place(label2_, Label2Left, Label2Top, Label2Width, Label2Height);
    // The road's progress is announced as it changes.
    exposeAsStatusLine(label2_);

    // Measured as they will be drawn, the texts show whole whatever font the
    // desktop gives them.
    holdColours(this);
    grid->needWhole(label1_, ClientWidth - Label1Left);
    for (TextView status : {startup_text::StatusAccessingServer, startup_text::StatusFetchingData,
                            startup_text::StatusSettingUp}) {
        grid->needWholeText(label2_, toQString(Text(status)));
    }
    // The greeting takes the free room on its right where it needs it.
    grid->afterLayout([this] {
        label1_->resize(std::max(label1_->width(), label1_->sizeHint().width()), label1_->height());
    });
    grid->fit();
}

void WaitWindow::setStatus(const QString& text) {
    setStatusLine(label2_, text);
    if (isVisible()) {
        label2_->repaint();
    }
}

void WaitWindow::closeEvent(QCloseEvent* event) {
    // As closing the main window with ShuttingDown set: no question, and the
    // program ends at the road's next message-processing point, or at once
    // when a request is in flight (it takes the window's events meanwhile).
    s_.ShuttingDown = true;
    s_.QuitRequested = true;
    event->accept();
    emit closedByUser();
}

} // namespace korimaru
