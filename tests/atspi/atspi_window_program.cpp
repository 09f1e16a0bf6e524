// The program's windows for the AT-SPI test (run_atspi_test.sh): the main
// window as the start-up road leaves it, steered by one command a line on
// standard input, each answered by "done" on standard output once Qt has
// handed its accessibility events to the bus:
//
//   backspace       one Backspace in the key box
//   reset-key       presses the key box's reset button
//   status TEXT     writes TEXT into the status line
//   clear-status    empties the status line
//   notice          opens the notice window
//   wait            opens the wait window
//   message TEXT    opens a message box (closed by the next command)
//   focus BOX       puts the focus in the upper or the lower box, which then
//                   hold a text, or in the key box ("upper", "lower", "key")
//   texts           answers "texts UPPER KEY": the upper box's and the key
//                   box's texts
//   menu-state      answers "menu VISIBLE TARGET TEXT": whether the context
//                   menu shows, MenuTarget and the upper box's text
//   quit

#include "app/ContextMenu.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/WaitWindow.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Session.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

using namespace korimaru;

namespace {

void answer() {
    // Qt sends its events to the bus as they happen; a short wait lets the
    // last of them leave before the test reads the bus.
    QTest::qWait(100);
    std::puts("done");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    // Ends with the test that steers it, even where the test gave up on a
    // program that no longer answers.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korimaru"));
    Session session;
    MainWindow window(session);
    window.fillStrengthList();
    window.show();
    window.activateWindow();
    NoticeWindow notice(session, nullptr);
    notice.setNotice(u"本日メンテナンス");
    WaitWindow wait(session);

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const QString line = QString::fromStdString(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (QWidget* box = QApplication::activeModalWidget();
                box != nullptr && line != QLatin1String("menu-state")) {
                box->close();
            }
            const QString command = line.section(QLatin1Char(' '), 0, 0);
            const QString argument = line.section(QLatin1Char(' '), 1);
            if (command == QLatin1String("backspace")) {
                QTest::keyClick(window.keyBox(), Qt::Key_Backspace);
            } else if (command == QLatin1String("reset-key")) {
                window.resetKeyButton()->click();
            } else if (command == QLatin1String("status")) {
                window.ui().setStatus(toText(argument));
            } else if (command == QLatin1String("clear-status")) {
                window.ui().setStatus(Text());
            } else if (command == QLatin1String("notice")) {
                notice.show();
            } else if (command == QLatin1String("wait")) {
                wait.show();
            } else if (command == QLatin1String("message")) {
                answer();
                // Answered first: the box stays open until the next command.
                window.ui().showMessage(toText(argument), MessageIcon::Information,
                                        MessageButtons::Ok);
                continue;
            } else if (command == QLatin1String("focus")) {
                window.activateWindow();
                if (argument == QLatin1String("key")) {
                    window.keyBox()->setFocus();
                } else {
                    QPlainTextEdit* box =
                        argument == QLatin1String("upper") ? window.inputBox() : window.resultBox();
                    box->setEnabled(true);
                    box->setPlainText(QStringLiteral("abcdef"));
                    box->setFocus();
                }
            } else if (command == QLatin1String("texts")) {
                std::printf("texts %s %s\n", window.inputBox()->toPlainText().toUtf8().constData(),
                            window.keyBox()->text().toUtf8().constData());
            } else if (command == QLatin1String("menu-state")) {
                std::printf("menu %d %d %s\n", window.contextMenu()->isVisible() ? 1 : 0,
                            static_cast<int>(session.MenuTarget),
                            window.inputBox()->toPlainText().toUtf8().constData());
            } else if (command == QLatin1String("quit")) {
                QCoreApplication::exit(0);
                return;
            }
            answer();
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
