/*
 * Registers the clock's settings pages with the dialog in a fixed order.
 */
#include "settings/settings_pages.h"

#include "settings/prop_page1.h"
#include "settings/prop_page2.h"
#include "settings/prop_page3.h"
#include "settings/prop_page4.h"
#include "settings/prop_page5.h"
#include "settings/prop_page7.h"
#include "settings/prop_page8.h"
#include "settings/settings_dialog.h"

#include <QCoreApplication>

// The call order is the tree order and gives each page its index, which is also its tree image
// index and the number kept as the next opening's initial page. No call names a parent caption, so
// every item is top level. Captions are translated in the "CSettingsDialog" context.
void AddSettingsPages(CSettingsDialog& dialog)
{
    dialog.AddPage<CPropPage1>(CPropPage1::IDD, QCoreApplication::translate("CSettingsDialog", "文字盤1"));
    dialog.AddPage<CPropPage8>(CPropPage8::IDD, QCoreApplication::translate("CSettingsDialog", "文字盤2"));
    dialog.AddPage<CPropPage2>(CPropPage2::IDD, QCoreApplication::translate("CSettingsDialog", "フレーム"));
    dialog.AddPage<CPropPage7>(CPropPage7::IDD, QCoreApplication::translate("CSettingsDialog", "エフェクト"));
    dialog.AddPage<CPropPage3>(CPropPage3::IDD, QCoreApplication::translate("CSettingsDialog", "全般"));
    dialog.AddPage<CPropPage4>(CPropPage4::IDD, QCoreApplication::translate("CSettingsDialog", "アラーム"));
    dialog.AddPage<CPropPage5>(CPropPage5::IDD, QCoreApplication::translate("CSettingsDialog", "バージョン"));
}
