/*
 * Turns each desktop's wallpaper settings (GNOME's gsettings listing, KDE Plasma's appletsrc,
 * Xfce's xfconf channel XML, swaybg's arguments and sway's configuration) into WallpaperChoices,
 * each naming a screen index, an output or the whole desktop, with a file, a fit and a colour.
 * Every parser maps the desktop's own fit words through a NamedFit table. MonitorChoices then
 * picks, for each monitor, the choice it shows. BackdropColour and LayOutWallpaper build on that
 * pick: one gives a plain colour, the other paints the whole desktop into one image, with pictures
 * fetched through a callback and each file fetched once.
 */
#include "platform/desktop/wallpaper_settings.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// One row of a fit table: a desktop's word for a fit, or its number written as text, and the fit
// it means.
struct NamedFit
{
    const char* name;
    WallpaperFit fit;
};

// The fit a desktop's own word for it names, or `fallback` for a word not in the table.
template <std::size_t N>
WallpaperFit FitNamed(const NamedFit (&table)[N], const QString& name, WallpaperFit fallback)
{
    // The first matching row wins, and case does not count. Numbers are compared as text, so "02"
    // matches no "2" row.
    for (const NamedFit& row : table) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.fit;
    }
    return fallback;
}

// A picture's path from a URI or a plain absolute path; empty for anything
// else (an http URI, a relative name, garbage).
QString LocalPath(const QString& uriOrPath)
{
    if (uriOrPath.startsWith(QLatin1Char('/')))
        return uriOrPath;
    const QUrl url(uriOrPath);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// ---- GNOME ----------------------------------------------------------------

constexpr NamedFit kGnomeFits[] = {
    {"none", WallpaperFit::Colour},    {"wallpaper", WallpaperFit::Tile},    {"centered", WallpaperFit::Center},
    {"scaled", WallpaperFit::Fit},     {"stretched", WallpaperFit::Stretch}, {"zoomed", WallpaperFit::Fill},
    {"spanned", WallpaperFit::Span},
};

// A GVariant string as gsettings prints it: 'text' or "text" with backslash
// escapes; anything else as it stands.
QString GVariantText(QString value)
{
    value = value.trimmed();
    // Numbers, booleans and text whose quotes do not match (such as 'abc") are not quoted strings
    // and are returned as they stand.
    if (value.size() < 2 || (value.front() != QLatin1Char('\'') && value.front() != QLatin1Char('"'))
        || value.back() != value.front())
        return value;
    QString text;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        // A backslash drops out and the character after it is kept. For 'a\'b' this gives a'b. A
        // backslash just before the closing quote (i + 2 not below the size) is kept as text, so
        // 'a\' gives a\.
        if (value[i] == QLatin1Char('\\') && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

// ---- KDE Plasma -------------------------------------------------------------

constexpr NamedFit kKdeFits[] = {
    {"0", WallpaperFit::Stretch}, {"1", WallpaperFit::Fit},  {"2", WallpaperFit::Fill}, {"3", WallpaperFit::Tile},
    {"4", WallpaperFit::Tile},    {"5", WallpaperFit::Tile}, {"6", WallpaperFit::Center},
};

// ---- Xfce ---------------------------------------------------------------------

constexpr NamedFit kXfceFits[] = {
    {"0", WallpaperFit::Colour}, {"1", WallpaperFit::Center}, {"2", WallpaperFit::Tile}, {"3", WallpaperFit::Stretch},
    {"4", WallpaperFit::Fit},    {"5", WallpaperFit::Fill},   {"6", WallpaperFit::Span},
};

// ---- sway ----------------------------------------------------------------------

constexpr NamedFit kSwayFits[] = {
    {"stretch", WallpaperFit::Stretch}, {"fill", WallpaperFit::Fill}, {"fit", WallpaperFit::Fit},
    {"center", WallpaperFit::Center},   {"tile", WallpaperFit::Tile}, {"solid_color", WallpaperFit::Colour},
};

// A line split into words; quotes ("..." or '...') keep spaces in a word and
// are dropped.
QStringList Words(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    // Example: bg "/my pics/a.png" fill gives bg, /my pics/a.png and fill. Inside quotes, the
    // other kind of quote is plain text, and a quote never closed takes in the rest of the line.
    for (const QChar c : line) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            // Set here so that an empty pair of quotes still makes an empty word.
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// Sets an output's choice: a later one for the same output replaces it.
void Choose(WallpaperChoices& choices, WallpaperChoice choice)
{
    // Outputs are matched by their exact text; "*" counts as an output of its own.
    const auto same = std::find_if(choices.begin(), choices.end(),
                                   [&](const WallpaperChoice& c) { return c.output == choice.output; });
    if (same != choices.end())
        *same = std::move(choice);
    else
        choices.push_back(std::move(choice));
}

// `bg <file> <mode> [colour]` or `bg <colour> solid_color`, from `words`
// starting at the file; nothing when the words say neither.
std::optional<WallpaperChoice> SwayBackground(const QString& output, const QStringList& words, const QString& home)
{
    // A line needs at least a file, or a colour, and a mode word.
    if (words.size() < 2)
        return std::nullopt;
    WallpaperChoice choice;
    choice.output = output;
    // A mode word not in the table falls back to Fill here, but it is rejected below unless it is
    // one of the table's words exactly as written.
    choice.fit = FitNamed(kSwayFits, words[1], WallpaperFit::Fill);
    // For solid_color the first word is the colour, not a file, and a colour that does not parse
    // drops the whole line.
    if (choice.fit == WallpaperFit::Colour) {
        choice.colour = ParseColour(words[0]);
        if (!choice.colour)
            return std::nullopt;
        return choice;
    }
    if (!std::any_of(std::begin(kSwayFits), std::end(kSwayFits),
                     [&](const NamedFit& f) { return words[1] == QLatin1String(f.name); }))
        return std::nullopt;
    choice.file = ExpandSwayPath(words[0], home);
    // An optional third word is the colour around the picture; if it does not parse, the choice is
    // still kept, without a colour.
    if (words.size() > 2)
        choice.colour = ParseColour(words[2]);
    return choice;
}

// $name words replaced by the values `set` gave them (longest name first).
QString ExpandVariables(QString line, const QMap<QString, QString>& variables)
{
    // QMap keeps its keys in ascending order, so walking it backwards reaches "$ab" before "$a".
    // Otherwise "$a" would spoil every "$ab" in the line. Replacement is plain substring
    // replacement, with no word boundary.
    for (auto it = variables.constKeyValueEnd(); it != variables.constKeyValueBegin();) {
        --it;
        line.replace((*it).first, (*it).second);
    }
    return line;
}

// The bg lines of one configuration text; includes read through `readInclude`
// when `includes` is true.
void ReadSwayConfig(const QString& config, const QString& home,
                    const std::function<QString(const QString&)>* readInclude, QMap<QString, QString>& variables,
                    WallpaperChoices& choices)
{
    QString blockOutput; // inside `output <name> {`
    // `variables` and `choices` are shared with included texts, so a `set` in an include holds for
    // the lines after it, and a later bg for the same output replaces an earlier one.
    for (QString line : config.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Variables are expanded before the line is split, so a value with spaces splits into
        // words, and `set $b $a` gives $b the value $a has.
        QStringList words = Words(ExpandVariables(line, variables));
        if (words.isEmpty())
            continue;
        if (words[0] == QLatin1String("set") && words.size() >= 3 && words[1].startsWith(QLatin1Char('$'))) {
            // Quotes are already gone here, so the value is its words joined by single spaces.
            variables[words[1]] = words.mid(2).join(QLatin1Char(' '));
            continue;
        }
        // Any line that starts with "}" ends the output block; blocks are not counted, so nesting
        // is not tracked.
        if (words[0] == QLatin1String("}")) {
            blockOutput.clear();
            continue;
        }
        if (words[0] == QLatin1String("include") && words.size() >= 2 && readInclude != nullptr) {
            // An included text is read with no reader of its own, so includes are followed one
            // level deep only.
            ReadSwayConfig((*readInclude)(ExpandSwayPath(words[1], home)), home, nullptr, variables, choices);
            continue;
        }
        QString output = blockOutput;
        // `output NAME {` opens a block, and `output NAME bg ...` sets one output on a single
        // line; the words after the name are then searched for bg.
        if (words[0] == QLatin1String("output") && words.size() >= 2) {
            output = words[1];
            if (words.size() >= 3 && words[2] == QLatin1String("{")) {
                blockOutput = output;
                continue;
            }
            words = words.mid(2);
        } else if (blockOutput.isEmpty()) {
            continue;
        }
        for (qsizetype i = 0; i < words.size(); ++i) {
            // Only the first bg or background word on a line counts; the words after it form the
            // background.
            if (words[i] == QLatin1String("bg") || words[i] == QLatin1String("background")) {
                if (auto choice = SwayBackground(output, words.mid(i + 1), home))
                    Choose(choices, std::move(*choice));
                break;
            }
        }
    }
}

// ---- laying out ------------------------------------------------------------------

// The rectangle a picture of `size` takes in `target` for a fit that scales it.
QRectF Placed(QSize size, const QRect& target, WallpaperFit fit)
{
    // Example: a 1000x500 picture in a 1920x1080 target gives sx 1.92 and sy 2.16. Fill takes
    // 2.16, giving 2160x1080 placed at x −120; Fit takes 1.92, giving 1920x960 placed at y 60. Any
    // other fit keeps the scale at 1 and centres the picture.
    if (fit == WallpaperFit::Stretch)
        return target;
    double scale = 1.0;
    const double sx = static_cast<double>(target.width()) / size.width();
    const double sy = static_cast<double>(target.height()) / size.height();
    if (fit == WallpaperFit::Fill || fit == WallpaperFit::Span)
        scale = std::max(sx, sy);
    else if (fit == WallpaperFit::Fit)
        scale = std::min(sx, sy);
    const QSizeF placed(size.width() * scale, size.height() * scale);
    return QRectF(target.x() + (target.width() - placed.width()) / 2.0,
                  target.y() + (target.height() - placed.height()) / 2.0, placed.width(), placed.height());
}

// The painter works in desktop coordinates, and the caller clips it to the monitor, so tiles and
// oversized pictures are cut off at its edges.
void Paint(QPainter& painter, const QImage& picture, const QRect& monitor, const QRect& desktop, WallpaperFit fit)
{
    if (fit == WallpaperFit::Tile) {
        // Tiles start at the monitor's top-left corner and step by the picture's size until they
        // pass its bottom-right corner.
        for (int y = monitor.top(); y <= monitor.bottom(); y += picture.height()) {
            for (int x = monitor.left(); x <= monitor.right(); x += picture.width())
                painter.drawImage(QPoint(x, y), picture);
        }
        return;
    }
    // Span places one picture over the whole desktop, so each monitor shows its own part of it.
    painter.drawImage(Placed(picture.size(), fit == WallpaperFit::Span ? desktop : monitor, fit), picture);
}

// The area two rectangles share, in pixels.
qint64 SharedArea(const QRect& a, const QRect& b)
{
    const QRect shared = a.intersected(b);
    // Counted in 64 bits so that large rectangles cannot overflow int; rectangles that do not
    // overlap share nothing and give 0.
    return qint64{shared.width()} * shared.height();
}

// The choice a monitor shows (see MonitorChoices).
std::optional<std::size_t> ChoiceFor(const WallpaperChoices& choices, const Monitor& monitor, int index)
{
    const auto first = [&](auto&& matches) -> std::optional<std::size_t> {
        const auto it = std::find_if(choices.begin(), choices.end(), matches);
        return it == choices.end() ? std::nullopt
                                   : std::optional(static_cast<std::size_t>(it - choices.begin()));
    };
    const auto forOutput = [](const WallpaperChoice& c) {
        // A choice tied to a screen index never counts as one for an output, even when it also
        // names one.
        return c.screen < 0 && !c.output.isEmpty() && c.output != QLatin1String("*");
    };
    // The order of preference: a choice for this screen index, then one for this output's name,
    // then the named output whose place covers most of this monitor, and last a choice for every
    // output (no output, or "*").
    if (const auto byIndex = first([&](const WallpaperChoice& c) { return c.screen == index; }))
        return byIndex;
    if (const auto byName =
            first([&](const WallpaperChoice& c) { return forOutput(c) && c.output == monitor.name; }))
        return byName;
    // The output the compositor places over the most of the monitor (the
    // first of those that cover as much).
    std::optional<std::size_t> byPlace;
    qint64 widest = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const WallpaperChoice& c = choices[i];
        const qint64 area = forOutput(c) && c.outputRect ? SharedArea(*c.outputRect, monitor.geometry) : 0;
        // A strict comparison, so of outputs that cover the same area the first one wins; a choice
        // with no known place adds nothing.
        if (area > widest) {
            byPlace = i;
            widest = area;
        }
    }
    if (byPlace)
        return byPlace;
    return first([&](const WallpaperChoice& c) { return c.screen < 0 && !forOutput(c); });
}

} // namespace

QRect DesktopOf(const std::vector<Monitor>& monitors)
{
    // The union of all monitors; with no monitors it stays a null rectangle, which LayOutWallpaper
    // takes as nothing to paint.
    QRect desktop;
    for (const Monitor& monitor : monitors)
        desktop = desktop.united(monitor.geometry);
    return desktop;
}

std::optional<COLORREF> ParseColour(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (const auto m = hex.match(t); m.hasMatch()) {
        QString digits = m.captured(1);
        // Three digits are doubled: #1a2 becomes 11aa22, giving Rgb(17, 170, 34).
        if (digits.size() == 3)
            digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
        // Of eight digits, only the first six are used, so the alpha is dropped.
        const uint value = digits.left(6).toUInt(nullptr, 16);
        return Rgb(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
    }
    static const QRegularExpression triple(
        QStringLiteral(R"(^(?:rgb\()?\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*\d{1,3}\s*)?\)?$)"));
    if (const auto m = triple.match(t); m.hasMatch()) {
        const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
        // Up to three digits pass the pattern, so 256 to 999 have to be turned away here.
        if (r > 255 || g > 255 || b > 255)
            return std::nullopt;
        return Rgb(r, g, b);
    }
    return std::nullopt;
}

WallpaperChoices GnomeWallpaper(const QString& backgroundListing, const QString& colourScheme)
{
    QHash<QString, QString> keys;
    for (const QString& line : backgroundListing.split(QLatin1Char('\n'))) {
        // Each line reads "schema key value"; the value is everything from the third field on, so
        // a value that holds spaces stays whole.
        const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 3 && parts[0] == QLatin1String("org.gnome.desktop.background"))
            keys.insert(parts[1], GVariantText(line.trimmed().section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty)));
    }
    if (keys.isEmpty())
        return {};
    WallpaperChoice choice;
    const bool dark = GVariantText(colourScheme) == QLatin1String("prefer-dark");
    // The dark picture is used only when the scheme prefers dark and that key holds something;
    // otherwise picture-uri is used.
    const QString uri = dark && !keys.value(QStringLiteral("picture-uri-dark")).isEmpty()
                            ? keys.value(QStringLiteral("picture-uri-dark"))
                            : keys.value(QStringLiteral("picture-uri"));
    choice.file = LocalPath(uri);
    choice.fit = FitNamed(kGnomeFits, keys.value(QStringLiteral("picture-options")), WallpaperFit::Fill);
    // "none" means a plain colour, so any picture the settings still name is dropped.
    if (choice.fit == WallpaperFit::Colour)
        choice.file.clear();
    choice.colour = ParseColour(keys.value(QStringLiteral("primary-color")));
    if (choice.file.isEmpty() && !choice.colour)
        return {};
    return {choice};
}

QString GnomeSlideshowPicture(const QString& xml, const QString& folder)
{
    QXmlStreamReader reader(xml);
    // Only a document whose root is <background> is a slideshow.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("background"))
        return {};
    QString best;
    // Starts below zero, so a <size> without width and height (0 pixels) can still give a path.
    qint64 bestPixels = -1;
    int depth = 0; // elements open inside <background>
    bool inStatic = false, inFile = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && reader.name() == QLatin1String("static"))
                inStatic = true;
            else if (inStatic && depth == 2 && reader.name() == QLatin1String("file"))
                inFile = true;
            else if (inFile && depth == 3 && reader.name() == QLatin1String("size")) {
                const qint64 pixels = reader.attributes().value(QLatin1String("width")).toLongLong() *
                                      reader.attributes().value(QLatin1String("height")).toLongLong();
                const QString path = reader.readElementText().trimmed();
                // The depth counts start and end elements, and readElementText has already read
                // past the end of <size>, so that end is counted here.
                --depth; // readElementText consumed the end of <size>
                if (pixels > bestPixels && !path.isEmpty()) {
                    bestPixels = pixels;
                    best = path;
                }
            }
        } else if (token == QXmlStreamReader::Characters && inFile && depth == 2 && bestPixels < 0) {
            best += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (inFile && depth == 2) {
                best = best.trimmed();
                if (!best.isEmpty())
                    break; // the first static picture is the one shown
                inFile = false;
            } else if (inStatic && depth == 1) {
                inStatic = false;
            }
            --depth;
        }
    }
    if (reader.hasError() || best.isEmpty())
        return {};
    // A relative path is taken as relative to `folder`.
    return QDir::isAbsolutePath(best) ? best : QDir(folder).filePath(best);
}

WallpaperChoices KdeWallpaper(const QString& appletsrc)
{
    // Groups are "[Containments][N]" (lastScreen=, wallpaperplugin=) and
    // "[Containments][N][Wallpaper][org.kde.image][General]" (Image=, FillMode=, Color=).
    static const QRegularExpression group(QStringLiteral(R"(^\[Containments\]\[(\d+)\](.*)$)"));
    QMap<int, QHash<QString, QString>> containment, image;
    // Points at the map that the current group's keys go into; any other group header sets it back
    // to null, so the lines under that header are skipped.
    QHash<QString, QString>* current = nullptr;
    for (const QString& raw : appletsrc.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            current = nullptr;
            const auto m = group.match(line);
            if (!m.hasMatch())
                continue;
            const int id = m.captured(1).toInt();
            if (m.captured(2).isEmpty())
                current = &containment[id];
            else if (m.captured(2) == QLatin1String("[Wallpaper][org.kde.image][General]"))
                current = &image[id];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current != nullptr && equals > 0)
            current->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    WallpaperChoices choices;
    // The QMap goes in ascending numeric id order.
    for (auto it = image.cbegin(); it != image.cend(); ++it) {
        const auto& owner = containment[it.key()];
        // A containment that names no wallpaper plugin counts as using org.kde.image.
        const QString plugin = owner.value(QStringLiteral("wallpaperplugin"), QStringLiteral("org.kde.image"));
        if (plugin != QLatin1String("org.kde.image"))
            continue;
        WallpaperChoice choice;
        bool known = false;
        const int screen = owner.value(QStringLiteral("lastScreen")).toInt(&known);
        // A lastScreen that is missing, not a number or negative gives -1, a choice for no
        // particular screen.
        choice.screen = known && screen >= 0 ? screen : -1;
        choice.file = LocalPath(it->value(QStringLiteral("Image")));
        choice.fit = FitNamed(kKdeFits, it->value(QStringLiteral("FillMode")), WallpaperFit::Fill);
        choice.colour = ParseColour(it->value(QStringLiteral("Color")));
        if (choice.file.isEmpty() && !choice.colour)
            continue;
        // Only the first image per screen is kept, that is, the one with the lowest containment
        // id.
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const WallpaperChoice& c) { return c.screen == choice.screen; }))
            choices.push_back(std::move(choice));
    }
    return choices;
}

WallpaperChoices XfceWallpaper(const QString& channelXml)
{
    // /backdrop/screen0/monitor<name or index>/workspace0/{last-image, image-style, rgba1}
    QXmlStreamReader xml(channelXml);
    // The names of the open <property> elements, outermost first; each start pushes one name and
    // each end pops one, so nesting keeps the path right.
    QStringList path;
    QMap<QString, WallpaperChoice> monitors; // by the monitor's property name
    QList<double> rgba;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("property")) {
            path << xml.attributes().value(QLatin1String("name")).toString();
            const QString value = xml.attributes().value(QLatin1String("value")).toString();
            // Only backdrop/<screen>/monitor<name>/workspace0/<key> is read. The name was pushed
            // above before this check, so the matching end element still pops it.
            if (path.size() != 5 || path[0] != QLatin1String("backdrop") || path[3] != QLatin1String("workspace0")
                || !path[2].startsWith(QLatin1String("monitor")))
                continue;
            // Indexing creates the monitor's choice, and a monitor left with neither a file nor a
            // colour is dropped below.
            WallpaperChoice& choice = monitors[path[2]];
            if (path[4] == QLatin1String("last-image"))
                choice.file = LocalPath(value);
            else if (path[4] == QLatin1String("image-style"))
                choice.fit = FitNamed(kXfceFits, value, WallpaperFit::Fill);
            else if (path[4] == QLatin1String("rgba1"))
                rgba.clear();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("value")
                   && path.size() == 5 && path[4] == QLatin1String("rgba1")) {
            rgba << xml.attributes().value(QLatin1String("value")).toDouble();
            if (rgba.size() == 3) {
                // Each channel runs from 0 to 1: 0.5 gives lround(127.5), that is 128. A fourth
                // value (alpha) comes after the colour is set and is ignored.
                const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                monitors[path[2]].colour = Rgb(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("property")) {
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    WallpaperChoices choices;
    for (auto it = monitors.begin(); it != monitors.end(); ++it) {
        WallpaperChoice choice = *it;
        if (choice.fit == WallpaperFit::Colour)
            choice.file.clear();
        if (choice.file.isEmpty() && !choice.colour)
            continue;
        // "monitor0" gives screen 0, and "monitorDP-1" gives output "DP-1".
        const QString name = it.key().mid(static_cast<qsizetype>(sizeof("monitor") - 1));
        bool numeric = false;
        const int index = name.toInt(&numeric);
        if (numeric)
            choice.screen = index;
        else
            choice.output = name;
        choices.push_back(std::move(choice));
    }
    return choices;
}

WallpaperChoices SwaybgWallpaper(const QStringList& arguments)
{
    WallpaperChoices choices;
    WallpaperChoice current;
    // Options before any -o hold for every output ("*").
    current.output = QStringLiteral("*");
    // Whether the current group set anything; a group with nothing set, such as a trailing -o,
    // adds no choice.
    bool any = false;
    const auto close = [&] {
        if (current.fit == WallpaperFit::Colour)
            current.file.clear();
        if (any && (!current.file.isEmpty() || current.colour))
            Choose(choices, current);
    };
    // Options are read as option–value pairs. Example: -o DP-1 -i /a.png -m fill gives one choice
    // for DP-1.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == QLatin1String("-o") || option == QLatin1String("--output")) {
            close();
            current = WallpaperChoice{};
            current.output = value;
            any = false;
        } else if (option == QLatin1String("-i") || option == QLatin1String("--image")) {
            current.file = value;
            any = true;
        } else if (option == QLatin1String("-m") || option == QLatin1String("--mode")) {
            current.fit = FitNamed(kSwayFits, value, WallpaperFit::Fill);
            any = true;
        } else if (option == QLatin1String("-c") || option == QLatin1String("--color")) {
            current.colour = ParseColour(value);
            any = true;
        } else {
            // Together with the step of two, this moves on by one word, so a word that is no known
            // option is skipped alone.
            --i; // a flag without a value
        }
    }
    close();
    return choices;
}

QString ExpandSwayPath(const QString& path, const QString& home)
{
    // Quotes are dropped and runs of spaces become one: "~/My Pictures/a.png" becomes the home
    // folder plus /My Pictures/a.png.
    QString expanded = Words(path).join(QLatin1Char(' '));
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = home + expanded.mid(1);
    expanded.replace(QLatin1String("${HOME}"), home);
    // $HOME only when no name character follows it, so $HOMEDIR stays as it is.
    static const QRegularExpression homeWord(QStringLiteral(R"(\$HOME(?![A-Za-z0-9_]))"));
    expanded.replace(homeWord, home);
    return expanded;
}

WallpaperChoices SwayWallpaper(const QString& config, const QString& home,
                               const std::function<QString(const QString&)>& readInclude)
{
    WallpaperChoices choices;
    QMap<QString, QString> variables;
    ReadSwayConfig(config, home, &readInclude, variables, choices);
    return choices;
}

std::vector<std::optional<std::size_t>> MonitorChoices(const WallpaperChoices& choices,
                                                       const std::vector<Monitor>& monitors)
{
    std::vector<std::optional<std::size_t>> shown;
    shown.reserve(monitors.size());
    // A monitor's screen index is its place in `monitors`.
    for (std::size_t index = 0; index < monitors.size(); ++index)
        shown.push_back(ChoiceFor(choices, monitors[index], static_cast<int>(index)));
    return shown;
}

std::optional<COLORREF> BackdropColour(const WallpaperChoices& choices, const std::vector<Monitor>& monitors)
{
    std::vector<std::optional<std::size_t>> candidates = MonitorChoices(choices, monitors);
    // Only where no monitor has a choice are all choices searched, in their order. Where some
    // monitors have choices but none has a colour, the result is nothing.
    if (std::none_of(candidates.begin(), candidates.end(),
                     [](const auto& index) { return index.has_value(); })) {
        candidates.clear();
        for (std::size_t index = 0; index < choices.size(); ++index)
            candidates.emplace_back(index);
    }
    for (const std::optional<std::size_t>& index : candidates) {
        if (index && choices[*index].colour)
            return choices[*index].colour;
    }
    return std::nullopt;
}

QImage LayOutWallpaper(const WallpaperChoices& choices, const std::vector<Monitor>& monitors, COLORREF plain,
                       const std::function<QImage(const QString&)>& picture)
{
    const QRect desktop = DesktopOf(monitors);
    if (desktop.isEmpty())
        return {};
    // RGB32 has no alpha, and monitors with no choice keep the plain colour.
    QImage image(desktop.size(), QImage::Format_RGB32);
    image.fill(ToQColor(plain));
    QHash<QString, QImage> pictures;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Monitor geometries are in desktop coordinates, which may be negative, such as a desktop that
    // starts at −1920; this maps the desktop's corner to the image's origin.
    painter.translate(-desktop.topLeft());
    const std::vector<std::optional<std::size_t>> chosen = MonitorChoices(choices, monitors);
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const Monitor& monitor = monitors[index];
        if (!chosen[index])
            continue;
        const WallpaperChoice& choice = choices[*chosen[index]];
        painter.setClipRect(monitor.geometry);
        // The choice's colour, or `plain` where it has none, shows wherever the picture does not
        // cover the monitor.
        painter.fillRect(monitor.geometry, ToQColor(choice.colour.value_or(plain)));
        if (choice.fit == WallpaperFit::Colour || choice.file.isEmpty())
            continue;
        // Each file is fetched once, even when it yields a null image, so a file that cannot be
        // read is tried only once.
        if (!pictures.contains(choice.file))
            pictures.insert(choice.file, picture(choice.file));
        const QImage& shown = pictures[choice.file];
        if (!shown.isNull())
            Paint(painter, shown, monitor.geometry, desktop, choice.fit);
    }
    return image;
}

} // namespace platform
