// korimaru: the program. Reads where to look at start-up (korimaru.ini beside
// the program, then the command line), runs the start-up road and, once it has
// shown the main window, the event loop.

#include "app/Translations.h"
#include "app/startup/StartupSettings.h"
#include "app/startup/qt/StartupProgram.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads the settings file and the options into `settings`; on a mistake
// returns false with `error` set.
bool loadSettings(const korimaru::StartupOptions& options, const QString& programFolder,
                  korimaru::StartupSettings& settings, std::string& error) {
    const bool named = options.settingsFile.has_value();
    const QString path = named ? QString::fromStdString(*options.settingsFile)
                               : programFolder + QLatin1Char('/') +
                                     QLatin1String(korimaru::StartupSettings::FileName);
    QFile file(path);
    if (file.exists() || named) {
        if (!file.open(QIODevice::ReadOnly)) {
            error = path.toStdString() + ": cannot be read";
            return false;
        }
        const QByteArray text = file.readAll();
        if (!korimaru::applySettingsText(settings, text.toStdString(), error)) {
            error = path.toStdString() + ": " + error;
            return false;
        }
    }
    korimaru::applyStartupOptions(settings, options);
    return korimaru::validateStartupSettings(settings, error);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv); // takes Qt's own options out of argv
    QApplication::setApplicationName(QStringLiteral("korimaru"));
    korimaru::installJapaneseTranslations(app);

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = korimaru::parseStartupOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "korimaru: %s\n%s", error.c_str(), korimaru::StartupUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(korimaru::StartupUsage, stdout);
        return 0;
    }

    const QString programFolder = QApplication::applicationDirPath();
    korimaru::StartupSettings settings;
    if (!loadSettings(*options, programFolder, settings, error)) {
        std::fprintf(stderr, "korimaru: %s\n", error.c_str());
        QMessageBox::warning(nullptr, QStringLiteral("korimaru"),
                             QStringLiteral("設定に誤りがあるため起動できません。\n%1")
                                 .arg(QString::fromStdString(error)));
        return 1;
    }

    korimaru::StartupProgram program(settings, programFolder);
    if (program.start() != korimaru::StartupOutcome::Ready) {
        return 1;
    }
    const int result = QApplication::exec();
    program.finish();
    return result;
}
