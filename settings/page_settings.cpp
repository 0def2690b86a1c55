/*
 * Until a program hands in its own settings, the pages edit a private record. ScopedPageSettings
 * swaps in the program's settings and restores the previous ones when it ends. The button helpers
 * read and write whichever live record is current, and take the default colour from
 * DefaultSettings.
 */
#include "settings/page_settings.h"

#include "controls/color_button.h"
#include "controls/colour_popup.h"
#include "controls/shade_button_vq.h"
#include "platform/api/resources.h"

#include <QCoreApplication>
#include <utility>

namespace {

PageSettings& Current()
{
    // Lives as long as the process, so live is never null, even before any scope is made.
    static AppSettings own;
    static PageSettings current{&own, QString()};
    return current;
}

} // namespace

const PageSettings& CurrentPageSettings()
{
    return Current();
}

// std::exchange installs the new settings and keeps the old ones in m_previous. Scopes that nest
// must therefore end in reverse order for each to restore what it replaced.
ScopedPageSettings::ScopedPageSettings(AppSettings& live, const QString& version, int darkThreshold)
    : m_previous(std::exchange(Current(), PageSettings{&live, version, darkThreshold}))
{
}

ScopedPageSettings::~ScopedPageSettings()
{
    Current() = std::move(m_previous);
}

void InitColourButton(CColorButton& button, ColourField field)
{
    button.SetColor(LiveSettings().*field);
    button.SetDefaultColor(DefaultSettings().*field);
    button.SetDefaultText(QCoreApplication::translate("CColorButton", "自動"));
    button.SetCustomText(QCoreApplication::translate("CColorButton", "その他..."));
}

bool StoreChosenColour(unsigned message, platform::COLORREF colour, ColourField field)
{
    if (message != WM_COLOR_SELECTED)
        return false;
    LiveSettings().*field = ColourOrDefault(colour, DefaultSettings().*field);
    return true;
}

void ShadePictureButton(CShadeButtonVq& button, const char* picture)
{
    button.SetButtonBitmap(platform::LoadScaledBitmap(picture));
    button.SetShade(CShadeButtonVq::SHS_SOFTBUMP, 8, 10, 0, 0);
    button.SetFlat(false);
}
