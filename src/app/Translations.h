#pragma once

// The program speaks Japanese whatever the desktop's language: Qt's own texts
// (the buttons of message boxes, the text boxes' default actions) come from
// Qt's Japanese translation catalogue.

class QCoreApplication;

namespace korimaru {

// Loads Qt's Japanese catalogue (qtbase_ja) from Qt's translation folder and
// installs it into `app`. Returns false when the catalogue is missing; the
// program then runs with Qt's English button texts.
bool installJapaneseTranslations(QCoreApplication& app);

} // namespace korimaru
