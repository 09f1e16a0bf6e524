#include "app/startup/qt/NoticeWindow.h"

#include "app/Accessibility.h"
#include "app/EnterPressesButtons.h"
#include "app/FixedWindowStates.h"
#include "app/LineEnds.h"
#include "app/WindowLook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <utility>

namespace korimaru {

namespace {

// Client area, in twips.
constexpr int ClientWidth = 10584;
constexpr int ClientHeight = 6048;

struct Place {
    int left, top, width, height;
};
constexpr Place Text1Place{240, 120, 10095, 5055};
constexpr Place Check1Place{240, 5400, 2415, 255};
constexpr Place Command1Place{8280, 5280, 2055, 495};

} // namespace

NoticeWindow::NoticeWindow(Session& s, std::function<void()> closing, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      s_(s), closingAction_(std::move(closing)), text1_(new QPlainTextEdit(this)),
      check1_(new QCheckBox(QStringLiteral("お知らせを確認しました(&A)"), this)),
      command1_(new QPushButton(QStringLiteral("閉じる(&B)"), this)) {
    installAccessibility(*this);
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("korimaru  お知らせ"));
    // The main window's closing ends the program; this one never does.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* grid = new TwipLayout(*this, ClientWidth, ClientHeight);
    auto place = [grid](QWidget* w, const Place& p) {
        grid->place(w, p.left, p.top, p.width, p.height);
    };
    // Neither minimised, maximised nor full screen, whatever the window system
    // offers (Qt's own title bar on Wayland has all three buttons): it comes
    // back at once, above the main window again.
    auto* states = new FixedWindowStates(*this, FixedWindowStates::Minimising::Undone);
    states->setAfterMinimisingUndone([this] { bringToFront(); });

    // The notice is plain text, never markup, and cannot be edited.
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("お知らせ"));
    text1_->setReadOnly(true);
    text1_->setTabChangesFocus(true);
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(text1_, Text1Place);

    check1_->setObjectName(QStringLiteral("Check1"));
    place(check1_, Check1Place);
    connect(check1_, &QCheckBox::toggled, this,
            [this](bool ticked) { s_.NoticeAcknowledged = ticked; });

    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setToolTip(QStringLiteral("「お知らせ」を閉じます"));
    place(command1_, Command1Place);
    connect(command1_, &QPushButton::clicked, this, [this] {
        // A running command of the main window keeps the button idle; the
        // close box still closes the window.
        if (s_.CommandBusy) {
            return;
        }
        s_.CommandBusy = true;
        close();
        s_.CommandBusy = false;
    });

    // Enter presses the close button as Space does. The check box keeps to
    // Space: Enter on a check box ticks nothing in a window.
    (new EnterPressesButtons(this))->watch(command1_);

    setTabOrder(text1_, check1_);
    setTabOrder(check1_, command1_);

    // Measured as they will be drawn, the captions show whole whatever font
    // the desktop gives them; the check box takes the free room up to the
    // button where it needs it.
    holdColours(this);
    grid->needWhole(check1_, Command1Place.left - Check1Place.left);
    grid->needWhole(command1_);
    grid->afterLayout([this] { check1_->resize(check1_->size().expandedTo(check1_->sizeHint())); });
    grid->fit();
}

void NoticeWindow::setNotice(const Text& notice) {
    text1_->setPlainText(textForWidget(notice));
}

void NoticeWindow::bringToFront() {
    raise();
    // Activated, the window gives the focus back to the control that last
    // had it, or at first to the box, the first control.
    activateWindow();
}

namespace {

// Runs `action` once, as soon as `window` has been exposed (a Wayland
// compositor has then had its first frame), and then goes.
class OnceExposed : public QObject {
public:
    OnceExposed(QWindow& window, QObject* owner, std::function<void()> action)
        : QObject(owner), window_(&window), action_(std::move(action)) {
        if (window.isExposed()) {
            fire();
        } else {
            window.installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            fire();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fire() {
        // Once the window's own handling of the event has drawn the frame.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (action_) {
                    action_();
                }
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QPointer<QWindow> window_;
    std::function<void()> action_;
};

} // namespace

void NoticeWindow::standAbove(QWidget& main) {
    QWindow* own = windowHandle();
    QWindow* parent = main.windowHandle();
    if (own == nullptr || parent == nullptr || own->transientParent() == parent) {
        return;
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A child stays above its parent, but some compositors (weston) then
        // give the keyboard to the child whichever of the two is clicked: the
        // main window could not be typed into while the notice is open. So
        // no parent here: mapped again once the main window has its first
        // frame, the notice is the newest window, which a compositor puts on
        // top and gives the keyboard; a click on either window then gives it
        // the keyboard.
        if (isVisible()) {
            new OnceExposed(*parent, this, [this] {
                if (isVisible() && !closing_) {
                    hide();
                    show();
                    bringToFront();
                }
            });
        }
        return;
    }
    own->setTransientParent(parent);
    if (isVisible()) {
        // The window system learns of the parent when the window is mapped:
        // on Wayland only then, and only while the parent is mapped too.
        hide();
        show();
    }
}

void NoticeWindow::closeEvent(QCloseEvent* event) {
    // The closing is never cancelled, and its work runs once however often
    // the window is asked to close.
    event->accept();
    if (closing_) {
        return;
    }
    closing_ = true;
    if (closingAction_) {
        closingAction_();
    }
}

} // namespace korimaru
