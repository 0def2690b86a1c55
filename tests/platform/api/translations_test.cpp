// The translations in the repository (translations/*.ts): every text of the
// program translated, and each translation fit to stand in its text's place.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

// The messages of a .ts file; a <byte value="xd"/> in a text is its byte.
std::vector<Message> ReadMessages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"name") {
                context = xml.readElementText();
            } else if (name == u"message") {
                messages.push_back({context, {}, {}, false});
            } else if (name == u"source") {
                text = &messages.back().source;
            } else if (name == u"translation") {
                const auto type = xml.attributes().value(QStringLiteral("type"));
                messages.back().finished = type.isEmpty();
                text = &messages.back().translation;
            } else if (name == u"byte" && text) {
                *text += QChar(xml.attributes().value(QStringLiteral("value")).mid(1).toInt(nullptr, 16));
            }
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement() && (xml.name() == u"source" || xml.name() == u"translation")) {
            text = nullptr;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QStringList TranslationFiles()
{
    const QDir folder(QStringLiteral(LMD_TRANSLATIONS_SOURCE));
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
        files << folder.filePath(name);
    return files;
}

bool HasJapanese(const QString& text)
{
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF01}-\\x{FFEF}]"));
    return text.contains(japanese);
}

// The placeholders (%1 ...) of a text, sorted: "%1 %2 %3".
std::string Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        found << m.captured();
    found.sort();
    return found.join(u' ').toStdString();
}

// Whether a text has a keyboard accelerator ("&X"; "&&" is a plain '&').
bool HasAccelerator(const QString& text)
{
    return QString(text).remove(QStringLiteral("&&")).contains(u'&');
}

// The line breaks of a text, in order ("\r\n" in a tooltip stays "\r\n").
QString LineBreaks(const QString& text)
{
    QString breaks;
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n')
            breaks += c;
    return breaks;
}

TEST(TranslationsTest, TheRepositoryHasTheEnglishTranslation)
{
    EXPECT_TRUE(TranslationFiles().contains(QStringLiteral(LMD_TRANSLATIONS_SOURCE "/lumidial_en.ts")));
}

// Every message finished, in the target language only, with the source's
// placeholders, accelerator and line breaks.
TEST(TranslationsTest, EveryTextHasAFinishedTranslationThatCanStandInItsPlace)
{
    for (const QString& file : TranslationFiles()) {
        const std::vector<Message> messages = ReadMessages(file);
        EXPECT_FALSE(messages.empty()) << file.toStdString();
        for (const Message& m : messages) {
            const std::string where = file.section(u'/', -1).toStdString() + ": " + m.context.toStdString() +
                                      " \"" + m.source.toStdString() + "\"";
            EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << where << " has no finished translation";
            EXPECT_FALSE(HasJapanese(m.translation))
                << where << " -> \"" << m.translation.toStdString() << "\"";
            EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << where;
            EXPECT_EQ(HasAccelerator(m.translation), HasAccelerator(m.source)) << where;
            EXPECT_EQ(LineBreaks(m.translation), LineBreaks(m.source)) << where;
        }
    }
}

} // namespace
