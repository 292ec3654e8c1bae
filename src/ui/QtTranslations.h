#pragma once

class QCoreApplication;
class QTranslator;

namespace kesta {

// Makes Qt's own texts (file and print dialogs, standard buttons) German with the translations
// installed beside Qt. Returns the installed translator (owned by app), or null when the
// translations are missing: the dialogs then stay in English.
QTranslator* InstallQtTranslations(QCoreApplication& app);

}  // namespace kesta
