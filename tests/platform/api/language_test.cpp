/*
 * Tests how the platform language layer reads the locale environment: whether it counts as the C
 * locale, which of Japanese and English it picks, where the translation file lives, and how the C
 * library's locale is set for each language. The variables are passed as a LocaleEnvironment of
 * four strings, so the table needs no real environment; only the last test changes process state,
 * and it restores it.
 */
#include "platform/api/language.h"
#include "platform/api/paths.h"
#include "tests/support/scoped_environment.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using platform::ChooseLanguage;
using platform::Language;
using platform::LocaleEnvironment;

namespace {

// One row: the four variables in the order noted beside the field, and the expected C-locale
// answer and language.
struct LocaleCase
{
    const char* what;
    LocaleEnvironment environment; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    bool cLocale;
    Language language;
};

// The rows expect that a C or POSIX locale from LC_ALL, LC_MESSAGES or LANG gives Japanese and
// ignores LANGUAGE. Otherwise LANGUAGE's first non-empty entry decides, then LC_ALL, LC_MESSAGES
// and LANG in that order. Only a "ja" language code, in either case and followed by '_' or '-',
// counts as Japanese.
const LocaleCase kLocaleCases[] = {
    {"nothing set", {}, true, Language::Japanese},
    {"LANG=C", {"", "", "", "C"}, true, Language::Japanese},
    {"LANG=C.UTF-8", {"", "", "", "C.UTF-8"}, true, Language::Japanese},
    {"LANG=POSIX", {"", "", "", "POSIX"}, true, Language::Japanese},
    {"LANGUAGE alone does not leave the C locale", {"en", "", "", ""}, true, Language::Japanese},
    {"LANGUAGE under LANG=C", {"en_US:en", "", "", "C.UTF-8"}, true, Language::Japanese},
    {"LC_ALL=C over an English LANG", {"", "C", "", "en_US.UTF-8"}, true, Language::Japanese},
    {"LC_MESSAGES=POSIX over an English LANG", {"", "", "POSIX", "en_US.UTF-8"}, true, Language::Japanese},
    {"LANG=ja_JP.UTF-8", {"", "", "", "ja_JP.UTF-8"}, false, Language::Japanese},
    {"LANG=ja_JP.eucJP", {"", "", "", "ja_JP.eucJP"}, false, Language::Japanese},
    {"LANG=ja", {"", "", "", "ja"}, false, Language::Japanese},
    {"LANG=en_US.UTF-8", {"", "", "", "en_US.UTF-8"}, false, Language::English},
    {"LANG=en_GB", {"", "", "", "en_GB"}, false, Language::English},
    {"LANG=de_DE.UTF-8@euro", {"", "", "", "de_DE.UTF-8@euro"}, false, Language::English},
    {"LANG=fr_FR (any other language is English)", {"", "", "", "fr_FR.UTF-8"}, false, Language::English},
    {"LANG=jv_ID (not Japanese for starting with j)", {"", "", "", "jv_ID.UTF-8"}, false, Language::English},
    {"LANGUAGE=en over a Japanese LANG", {"en", "", "", "ja_JP.UTF-8"}, false, Language::English},
    {"LANGUAGE=ja over an English LANG", {"ja", "", "", "en_US.UTF-8"}, false, Language::Japanese},
    {"LANGUAGE's first entry decides", {"de:ja", "", "", "ja_JP.UTF-8"}, false, Language::English},
    {"LANGUAGE's empty entries are skipped", {":ja_JP:en", "", "", "en_US.UTF-8"}, false, Language::Japanese},
    {"LC_ALL over LANG", {"", "ja_JP.UTF-8", "", "en_US.UTF-8"}, false, Language::Japanese},
    {"LC_ALL over LC_MESSAGES", {"", "en_US.UTF-8", "ja_JP.UTF-8", ""}, false, Language::English},
    {"LC_MESSAGES over LANG", {"", "", "en_US.UTF-8", "ja_JP.UTF-8"}, false, Language::English},
    {"LC_MESSAGES=ja over LANG=C", {"", "", "ja_JP.UTF-8", "C"}, false, Language::Japanese},
    {"upper-case language", {"", "", "", "JA_JP.UTF-8"}, false, Language::Japanese},
    {"a BCP 47 name in LANGUAGE", {"ja-JP", "", "", "en_US.UTF-8"}, false, Language::Japanese},
};

TEST(LanguageTest, TheLocaleVariablesChooseTheLanguage)
{
    for (const LocaleCase& c : kLocaleCases) {
        EXPECT_EQ(platform::IsCLocale(c.environment), c.cLocale) << c.what;
        EXPECT_EQ(ChooseLanguage(c.environment), c.language) << c.what;
    }
}

TEST(LanguageTest, OnlyEnglishHasATranslationFileInTheDataFolder)
{
    // An absolute program folder makes the expected path exact; the override is cleared afterwards
    // so that later tests see the real folder.
    platform::paths::SetExeDirOverride(QStringLiteral("/opt/lmd"));
    EXPECT_TRUE(platform::TranslationFile(Language::Japanese).isEmpty());
    EXPECT_EQ(platform::TranslationFile(Language::English),
              QStringLiteral("/opt/lmd/translations/lumidial_en.qm"));
    platform::paths::SetExeDirOverride({});
}

// The C library speaks the program's language (its system error texts), while
// its character conversion and number formats are the same in each: UTF-8
// multibyte text, '.' for the decimal point and ',' between thousands. Under
// English, a LANGUAGE list naming other languages first (for the programs
// that have them) does not pick the texts either.
TEST(LanguageTest, TheCLibrarysLocaleFollowsTheLanguage)
{
    // The process locale is saved first and restored at the end, since SetCLibraryLocale changes
    // it for the whole process.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    struct Case
    {
        Language language;
        const char* languageList; // LANGUAGE
        const char* permissionDenied;
    };
    const Case cases[] = {
        {Language::English, "de:ja", "Permission denied"},
        {Language::Japanese, "ja", "許可がありません"},
        {Language::English, "", "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissionDenied);
        // LANGUAGE is set only for this row and put back when the row ends.
        const lmd::test::ScopedEnvironment environment({{"LANGUAGE", QByteArray(c.languageList)}});
        platform::SetCLibraryLocale(c.language);
        EXPECT_STREQ(std::strerror(EACCES), c.permissionDenied);
        char number[32];
        // The ' flag groups thousands as the locale says, so "1,234,567" checks the separator and
        // "0.50" checks the decimal point.
        std::snprintf(number, sizeof number, "%'d %.2f", 1234567, 0.5);
        EXPECT_STREQ(number, "1,234,567 0.50");
        // mbstowcs with a null target counts wide characters, giving 2 for the two kanji only when
        // multibyte text is UTF-8.
        EXPECT_EQ(std::mbstowcs(nullptr, "時計", 0), 2u);
    }
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
