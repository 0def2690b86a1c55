#pragma once
// The language the program speaks, decided once at start-up from the user's
// locale, and the translators that make it speak it.
//
// The program's own texts are written in Japanese. They stand as written when
// the messages locale is C/POSIX (nothing set, as scripts and tests run) or
// when the user's first language is Japanese; any other language gets the
// English translation (translations/lumidial_en.qm in the data folder). Qt's
// own texts (standard buttons, the file dialog) are English already; under a
// Japanese locale they follow with Qt's Japanese translation (qtbase_ja.qm from
// Qt's translations folder); under C they stay Qt's built-in ones.
#include <QLocale>
#include <QString>

namespace platform {

enum class Language
{
    Japanese,
    English,
};

// The locale variables the decision reads, as the process has them (an unset
// variable is empty).
struct LocaleEnvironment
{
    QString language;   // LANGUAGE: a ':'-separated list of languages
    QString lcAll;      // LC_ALL
    QString lcMessages; // LC_MESSAGES
    QString lang;       // LANG

    static LocaleEnvironment OfProcess();
};

// Whether the messages locale is C/POSIX: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG is "C" or "POSIX" (with any ".codeset"), or none is
// set. LANGUAGE counts only outside the C locale, as for gettext.
bool IsCLocale(const LocaleEnvironment& environment);

// The language for these variables: Japanese under the C locale or when the
// first language named (LANGUAGE's first entry, else the messages locale) is
// Japanese ("ja", "ja_JP.UTF-8", ...); English for any other.
Language ChooseLanguage(const LocaleEnvironment& environment);

// Chooses the language from the process's locale and installs the translators
// for it into the application; call once, after the QApplication is made and
// before any window is. A translation file that cannot be read is reported on
// the standard error, and its texts stay as written.
void InstallTranslations();

// The language InstallTranslations chose (Japanese before it ran).
Language CurrentLanguage();

// Sets the C library's locale for the language: its messages (strerror's
// texts) and the other categories follow the language, ja_JP.UTF-8 for
// Japanese and the C locale, the C library's own English, for English (under
// it no LANGUAGE list picks another language for the messages). Character
// conversion (LC_CTYPE) and number formats (LC_NUMERIC) stay ja_JP.UTF-8
// (C.UTF-8 where the system lacks it) whatever the language: multibyte text
// is UTF-8, the decimal point '.'. A locale the system lacks leaves its
// categories as they were.
void SetCLibraryLocale(Language language);

// The locale of the program's language, for the names of days and months it
// shows: Japanese (Japan) or English (United States).
QLocale LanguageLocale();

// The file of the program's translation into a language ("lumidial_en.qm" in
// the data folder's translations/); empty for Japanese, which needs none.
QString TranslationFile(Language language);

} // namespace platform
