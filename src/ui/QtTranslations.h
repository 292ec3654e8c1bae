#pragma once

class QCoreApplication;
class QTranslator;

namespace kesta {

// Makes Qt's own texts (file and print dialogs, standard buttons) German with the translations
// installed beside Qt. Returns the installed translator (owned by app), or null when the
// translations are missing: the dialogs then stay in English.
QTranslator* InstallQtTranslations(QCoreApplication& app);

// Makes numbers, dates and units German (decimal comma, "13. Dez.", "10,00 mm") in every widget
// and dialog, whatever the desktop's language is.
void UseGermanLocale();

}  // namespace kesta
