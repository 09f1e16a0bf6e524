#include "app/startup/qt/WaitWindow.h"

#include "app/Accessibility.h"
#include "app/startup/qt/Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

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

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    const double dpi = logicalDpiX();
    auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    setFixedSize(px(ClientWidth), px(ClientHeight));

    label1_->setObjectName(QStringLiteral("Label1"));
    QFont pop;
    pop.setFamilies({QStringLiteral("HGS創英角ﾎﾟｯﾌﾟ体"), QStringLiteral("Noto Sans CJK JP")});
    pop.setPointSizeF(26.4);
    label1_->setFont(pop);
    label1_->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0); background: transparent;"));
    label1_->setGeometry(px(Label1Left), px(Label1Top), px(Label1Width), px(Label1Height));

    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setTextFormat(Qt::PlainText);
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192); background: transparent;"));
    label2_->setGeometry(px(Label2Left), px(Label2Top), px(Label2Width), px(Label2Height));
    // The road's progress is announced as it changes.
    exposeAsStatusLine(label2_);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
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
