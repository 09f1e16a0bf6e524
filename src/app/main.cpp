// korimaru: the program. Reads where to look at start-up (korimaru.ini beside
// the program or the system's, then the command line), runs the start-up road
// and, once it has shown the main window, the event loop.
//
// The arguments and the settings are read before Qt starts, so `--help`,
// `--version` and every mistake in them are answered on a terminal without a
// display (Qt would end the program at once there).

#include "app/NoDisplayReason.h"
#include "app/ProgramIcon.h"
#include "app/Translations.h"
#include "app/WindowLook.h"
#include "app/startup/StartupSettings.h"
#include "app/startup/qt/StartupProgram.h"
#include "platform/FileStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Whether a window system is named: without one Qt cannot start. Qt's own
// -platform option names one too.
bool displayNamed(const std::vector<std::string>& args) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "-platform" || arg == "--platform" || arg.rfind("-platform=", 0) == 0 ||
               arg.rfind("--platform=", 0) == 0;
    });
}

constexpr const char* NoDisplayMessage =
    "korimaru: 画面に接続できないため起動できません。korimaru はグラフィカルな画面"
    "（X11 または Wayland）で動くプログラムです";

// Set while Qt starts: a fatal message of Qt then means that no window system
// could be reached (none answers where the variables point, or the platform
// plugin for it is not installed), and Qt would abort the program with an
// English text that advises reinstalling it. Only then: once Qt has started,
// its handler is back, and a later fatal message is Qt's own.
bool qtStarting = false;
QtMessageHandler qtHandler = nullptr;
korimaru::NoDisplayReason noDisplay;

void messageWhileQtStarts(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (!qtStarting) {
        qtHandler(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        noDisplay.note(context.category, message);
        qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s（%s）。\n", NoDisplayMessage, noDisplay.text().c_str());
    std::fflush(stderr);
    // Nothing of the program has run yet: nothing to save, nothing to undo.
    std::_Exit(1);
}

// Starts Qt; ends the program with korimaru's own message when no window
// system can be reached.
void startQt(std::optional<QApplication>& app, int& argc, char** argv) {
    qtHandler = qInstallMessageHandler(messageWhileQtStarts);
    qtStarting = true;
    app.emplace(argc, argv);
    qtStarting = false;
    qInstallMessageHandler(qtHandler);
}

// The folder of the program's executable as the file system's bytes, found
// without Qt (no application object exists yet); korimaru.ini and the notice
// log live there.
std::string programFolder(const char* argv0) {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return exe.parent_path().string();
    }
    return std::filesystem::absolute(argv0, error).parent_path().string();
}

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("korimaru"));
    // Ties the windows to the installed desktop entry (korimaru.desktop).
    QApplication::setDesktopFileName(QStringLiteral("korimaru"));
    korimaru::installProgramIcon();
    korimaru::installJapaneseTranslations(app);
}

} // namespace

int main(int argc, char* argv[]) {
    const bool display = displayNamed({argv + 1, argv + argc});
    std::optional<QApplication> app;
    std::string error;
    auto options = korimaru::parseStartupOptions({argv + 1, argv + argc}, error);
    const bool qtOption = std::any_of(argv + 1, argv + argc, [](const char* a) {
        return a[0] == '-' && a[1] != '-' && a[1] != '\0';
    });
    if (!options && display && qtOption) {
        // Qt's own options (-style, -platform …; ours all start with "--"):
        // Qt takes them out of argv, and what remains must be ours. Only then is
        // Qt started early, so that a mistake of ours is always reported first.
        startQt(app, argc, argv);
        options = korimaru::parseStartupOptions({argv + 1, argv + argc}, error);
    }
    if (!options) {
        std::fprintf(stderr, "korimaru: %s\n%s", error.c_str(), korimaru::StartupUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(korimaru::StartupUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::puts("korimaru " KORIMARU_VERSION);
        return 0;
    }

    const std::string folder = programFolder(argv[0]);
    // The system's settings file stands where the installation put it, seen
    // from the installed program's folder (/usr/bin/../../etc/korimaru/ for
    // /usr/bin): so it is found from the program's place alone, which the
    // kernel gives, never from a variable that anyone starting the program
    // could set.
    const std::string systemFile = korimaru::systemSettingsPath(folder, KORIMARU_INSTALL_BIN_NAME,
                                                                KORIMARU_SYSTEM_SETTINGS_FROM_BIN);
    korimaru::StartupSettings settings;
    if (!korimaru::loadStartupSettings(*options, folder, korimaru::DiskFileStore(), settings, error,
                                       systemFile)) {
        std::fprintf(stderr, "korimaru: 設定に誤りがあるため起動できません。\n%s\n", error.c_str());
        if (display) {
            if (!app) {
                startQt(app, argc, argv);
            }
            setUpApplication(*app);
            QMessageBox box(QMessageBox::Warning, QStringLiteral("korimaru"),
                            QStringLiteral("設定に誤りがあるため起動できません。\n%1")
                                .arg(QString::fromStdString(error)));
            korimaru::prepareMessageBox(box);
            box.exec();
        }
        return 1;
    }
    if (!display) {
        std::fprintf(stderr, "%s（DISPLAY または WAYLAND_DISPLAY が設定されていません）。\n",
                     NoDisplayMessage);
        return 1;
    }

    if (!app) {
        startQt(app, argc, argv);
    }
    setUpApplication(*app);
    korimaru::StartupProgram program(settings, folder);
    if (program.start() != korimaru::StartupOutcome::Ready) {
        return 1;
    }
    // For the tests that start the whole program: with KORIMARU_QUIT_WHEN_READY
    // set, it ends (status 0) as soon as the main window has opened.
    const char* quitWhenReady = std::getenv("KORIMARU_QUIT_WHEN_READY");
    if (quitWhenReady != nullptr && *quitWhenReady != '\0') {
        // exit(), not quit(): quit() would close the main window, which asks
        // first.
        QTimer::singleShot(0, &*app, [] { QCoreApplication::exit(0); });
    }
    const int result = QApplication::exec();
    program.finish();
    return result;
}
