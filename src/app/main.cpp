// korimaru: the program. For now it opens the empty main window.

#include "app/MainWindow.h"
#include "app/Translations.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korimaru"));
    korimaru::installJapaneseTranslations(app);

    korimaru::MainWindow window;
    window.show();
    return QApplication::exec();
}
