/*
 * Works out the logical dpi the program hands to Qt before Qt starts, and then scales sizes,
 * fonts, pictures and menu metrics by the screen's resulting dpi. QtStartEnvironment records the
 * user's variables, reads Xft.dpi through ReadXftDpi and combines it with them in ChooseUiDpi;
 * RestoreUsers must run once the QApplication exists. UiScale is read again on every call, so each
 * Scaled helper follows the primary screen's current dpi. ScaledStyle also calls Scaled, so it too
 * depends on a QGuiApplication existing.
 */
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <QByteArray>
#include <QProxyStyle>
#include <QScreen>
#include <QString>
#include <QStyleOptionMenuItem>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The dpi at scale 1, which is also the floor of every dpi chosen here.
constexpr int kBaseDpi = 96;

// A positive number, as Qt reads its scale factors; nothing otherwise.
std::optional<double> PositiveNumber(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Zero, negative, NaN, infinite and unparsable text all give nothing, and callers then fall
    // back to a neutral value.
    return ok && value > 0 && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The first entry of QT_SCREEN_SCALE_FACTORS: "name=factor" or "factor",
// entries separated by semicolons.
std::optional<double> FirstScreenFactor(const QByteArray& list)
{
    // For "DP-1=1.5;HDMI-1=2" the first entry is "DP-1=1.5", and the text after '=' gives 1.5; a
    // bare "2" is read whole.
    const QByteArray first = list.split(';').front();
    const qsizetype equals = first.indexOf('=');
    return PositiveNumber(equals < 0 ? first : first.mid(equals + 1));
}

// Xft.dpi from the display's resource database, as Qt's X11 plugin takes it:
// an integer, else none.
std::optional<int> ReadXftDpi()
{
    // A null name opens the display named by DISPLAY; without a reachable X server there is no
    // Xft.dpi.
    Display* const display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    std::optional<int> dpi;
    if (const char* const resources = XResourceManagerString(display)) {
        // Xrm must be initialised before a string database can be built.
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            // The resource is looked up by name and class; a non-integer or non-positive value
            // leaves the dpi unset.
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                bool ok = false;
                const int read = QByteArray(value.addr).trimmed().toInt(&ok);
                if (ok && read > 0)
                    dpi = read;
            }
            XrmDestroyDatabase(database);
        }
    }
    // Closed on every path once opened, whether or not a value was found.
    XCloseDisplay(display);
    return dpi;
}

// The application's style with its menu items in proportion at the scale.
class ScaledStyle final : public QProxyStyle
{
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return size;
        // Only unlabelled separators are scaled in height; a separator that carries text keeps the
        // style's own size.
        if (item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty())
            size.setHeight(Scaled(size.height()));
        else if (item->menuItemType != QStyleOptionMenuItem::Separator)
            size.rheight() += Scaled(kMenuTextMargin) - kMenuTextMargin;
        return size;
    }

private:
    // What the style adds to the font's height for a menu item, in pixels at every dpi.
    static constexpr int kMenuTextMargin = 8;
};

} // namespace

int ChooseUiDpi(const UiScaleInputs& inputs)
{
    // Example: Xft.dpi 144 with QT_SCALE_FACTOR=1.5 gives 216; QT_FONT_DPI=120.4 alone gives 120.
    double dpi = inputs.xftDpi.value_or(kBaseDpi);
    if (inputs.fontDpi) {
        if (const std::optional<double> own = PositiveNumber(inputs.fontDpi))
            dpi = std::round(*own);
    }
    if (inputs.scaleFactor)
        dpi *= PositiveNumber(inputs.scaleFactor).value_or(1.0);
    if (inputs.screenFactors)
        dpi *= FirstScreenFactor(inputs.screenFactors).value_or(1.0);
    // Capped at 9600 before rounding so the cast to int cannot overflow, then raised to at least
    // 96.
    return std::max(kBaseDpi, static_cast<int>(std::lround(std::min(dpi, 100.0 * kBaseDpi))));
}

QtStartEnvironment::QtStartEnvironment()
{
    // The user's values are recorded before anything is changed, so RestoreUsers can put back both
    // set and unset variables.
    for (const char* name : {"QT_QPA_PLATFORM", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS"}) {
        m_users.push_back(
            {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    const QByteArray fontDpi = qgetenv("QT_FONT_DPI");
    const QByteArray scaleFactor = qgetenv("QT_SCALE_FACTOR");
    const QByteArray screenFactors = qgetenv("QT_SCREEN_SCALE_FACTORS");
    // A variable that is set but empty counts as unset here.
    const auto named = [](const QByteArray& value) { return value.isEmpty() ? nullptr : value.constData(); };
    const int dpi = ChooseUiDpi({ReadXftDpi(), named(fontDpi), named(scaleFactor), named(screenFactors)});
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", QByteArray::number(dpi));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void QtStartEnvironment::RestoreUsers() const
{
    for (const Variable& variable : m_users) {
        if (variable.value)
            qputenv(variable.name, *variable.value);
        else
            qunsetenv(variable.name);
    }
}

void InstallScaledStyle()
{
    if (UiScale() != 1.0)
        QApplication::setStyle(new ScaledStyle); // the application owns it
}

double UiScale()
{
    const QScreen* const screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // A screen below 96 logical dpi still gives 1, so nothing is ever drawn smaller than at 96
    // dpi.
    return screen ? std::max(1.0, screen->logicalDotsPerInchY() / kBaseDpi) : 1.0;
}

int Scaled(int pixels)
{
    // At 1.5, 5 pixels become 7.5 and round to 8.
    return static_cast<int>(std::lround(pixels * UiScale()));
}

QPoint Scaled(QPoint point)
{
    return {Scaled(point.x()), Scaled(point.y())};
}

QSize Scaled(QSize size)
{
    return {Scaled(size.width()), Scaled(size.height())};
}

QRect Scaled(const QRect& rect)
{
    // Scaling corners separately could change a size by a pixel through rounding; this keeps the
    // size equal to Scaled(size).
    return {Scaled(rect.topLeft()), Scaled(rect.size())};
}

QFont ScaledFont(QFont font)
{
    // Rounded down: text never outgrows the controls, whose sizes are rounded
    // to the nearest (at 150 % an 11-pixel font would otherwise take 17
    // pixels, and its lines no longer fit a 16-pixel check box made 24).
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * UiScale() + 1e-9))));
    return font;
}

QImage ScaledPicture(const QImage& picture)
{
    const QSize size = Scaled(picture.size());
    // A null picture or one already at its size is returned as it is, with no resampling.
    if (picture.isNull() || size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap ScaledIconPixmap(const QIcon& icon, int side96)
{
    const QSize size = Scaled(QSize(side96, side96));
    const QPixmap pixmap = icon.pixmap(size);
    // The icon may hand back a smaller drawing than asked for, which is then resampled up, keeping
    // its proportions.
    if (pixmap.isNull() || pixmap.size() == size)
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace platform
