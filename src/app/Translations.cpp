/*
 * Loads one catalogue and installs it; true needs both to succeed.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korimaru {

bool installJapaneseTranslations(QCoreApplication& app) {
    // Parented to `app`: Qt keeps only a pointer, so the translator must outlive this call.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace korimaru
