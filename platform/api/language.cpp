#include "platform/api/language.h"

#include "platform/api/app_folders.h"
#include "platform/api/paths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace platform {
namespace {

Language g_language = Language::Japanese;

// The language part of a locale name: "ja" of "ja_JP.UTF-8@euro" or "ja-JP".
QString LanguageOf(const QString& name)
{
    qsizetype end = 0;
    while (end < name.size() && name[end] != u'_' && name[end] != u'-' && name[end] != u'.' &&
           name[end] != u'@')
        ++end;
    return name.left(end).toLower();
}

// The locale that decides the messages: LC_ALL, else LC_MESSAGES, else LANG.
QString MessagesLocale(const LocaleEnvironment& environment)
{
    for (const QString* value : {&environment.lcAll, &environment.lcMessages, &environment.lang})
        if (!value->isEmpty())
            return *value;
    return {};
}

// Loads a translation file into a translator the application keeps for the run.
void Install(const QString& file, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(file, folder)) {
        std::fprintf(stderr,
                     "Lumidial: the translation %s/%s could not be read; its texts stay as written.\n",
                     qPrintable(folder), qPrintable(file));
        return;
    }
    QCoreApplication::installTranslator(translator.release()); // the application is its parent
}

// Sets a category to the first of the locales that the system has.
void SetFirstAvailable(int category, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (std::setlocale(category, name))
            return;
    }
}

} // namespace

LocaleEnvironment LocaleEnvironment::OfProcess()
{
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")};
}

bool IsCLocale(const LocaleEnvironment& environment)
{
    const QString language = LanguageOf(MessagesLocale(environment));
    return language.isEmpty() || language == u"c" || language == u"posix";
}

Language ChooseLanguage(const LocaleEnvironment& environment)
{
    if (IsCLocale(environment))
        return Language::Japanese;
    const QString first = environment.language.section(u':', 0, 0, QString::SectionSkipEmpty);
    const QString named = LanguageOf(first.isEmpty() ? MessagesLocale(environment) : first);
    return named == u"ja" ? Language::Japanese : Language::English;
}

QLocale LanguageLocale()
{
    return g_language == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : QLocale(QLocale::Japanese, QLocale::Japan);
}

QString TranslationFile(Language language)
{
    return language == Language::English ? InDataDir(QStringLiteral("translations/lumidial_en.qm"))
                                         : QString();
}

void InstallTranslations()
{
    const LocaleEnvironment environment = LocaleEnvironment::OfProcess();
    g_language = ChooseLanguage(environment);
    if (IsCLocale(environment))
        return; // the program's texts and Qt's as written
    if (g_language == Language::English) {
        // Qt's own texts are English already.
        const QString file = TranslationFile(g_language);
        Install(file.section(u'/', -1), paths::RemoveFileName(file));
    } else {
        Install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

Language CurrentLanguage()
{
    return g_language;
}

void SetCLibraryLocale(Language language)
{
    SetFirstAvailable(LC_ALL, {language == Language::Japanese ? "ja_JP.UTF-8" : "C"});
    for (const int category : {LC_CTYPE, LC_NUMERIC})
        SetFirstAvailable(category, {"ja_JP.UTF-8", "C.UTF-8"});
}

} // namespace platform
