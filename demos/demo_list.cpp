/*
 * Builds the dialog's list of demos, each a display name paired with a factory that creates a
 * fresh instance only when called.
 */
#include "demos/demo_list.h"

#include "demos/apps/ancient_machine.h"
#include "demos/apps/arithmetic_owl.h"
#include "demos/apps/auto_cluster.h"
#include "demos/apps/barnsley_fern.h"
#include "demos/apps/bouncy_circles.h"
#include "demos/apps/buddhabrot.h"
#include "demos/apps/cloth.h"
#include "demos/apps/dragon_curve.h"
#include "demos/apps/flowers_mandalas.h"
#include "demos/apps/fluid.h"
#include "demos/apps/gmoski_mira.h"
#include "demos/apps/gravity_attraction.h"
#include "demos/apps/instru.h"
#include "demos/apps/lsystem_tree.h"
#include "demos/apps/nebulabrot.h"
#include "demos/apps/snow.h"
#include "demos/fireworks/fireworks.h"

#include <QCoreApplication>

namespace {

// The name is looked up in the "CGaxDlg" context, matching the context in which QT_TRANSLATE_NOOP
// marks the names. A name without a translation comes back unchanged. The factory builds a new app
// on each call, so choosing a demo again starts it from its setup.
template <class App> DemoEntry Demo(const char* name)
{
    return {QCoreApplication::translate("CGaxDlg", name), [] { return std::make_unique<App>(); }};
}

} // namespace

std::vector<DemoEntry> MakeDemoList()
{
    // The order here is the order of the drop-down list, and the dialog starts the first entry.
    // Names given as plain literals are not marked for translation, but they still pass through
    // the lookup.
    return {
        Demo<gaArithmeticOwl>(QT_TRANSLATE_NOOP("CGaxDlg", "算術フクロウ")),
        Demo<gaAncientMachine>(QT_TRANSLATE_NOOP("CGaxDlg", "古代機械")),
        Demo<gaLsystemTree>("\tL-system Tree"),
        Demo<fireworks>("\tFireworks"),
        Demo<gaFlowersMandalas>(QT_TRANSLATE_NOOP("CGaxDlg", "フラワー曼荼羅")),
        Demo<gaBuddhabrot>(QT_TRANSLATE_NOOP("CGaxDlg", "ブッダブロ")),
        Demo<gaNebulabrot>(QT_TRANSLATE_NOOP("CGaxDlg", "ネビュラブロ")),
        Demo<gaGmoskiMira>(QT_TRANSLATE_NOOP("CGaxDlg", "グモウスキー･ミラ･アトラクター")),
        Demo<gaDragonCurve>(QT_TRANSLATE_NOOP("CGaxDlg", "ドラゴン曲線")),
        Demo<gaBarnsleyFern2>(QT_TRANSLATE_NOOP("CGaxDlg", "バーンズリーのシダ")),
        Demo<gaCloth>("\tCloth"),
        Demo<gaBouncyCircles>(QT_TRANSLATE_NOOP("CGaxDlg", "バウンドサークル")),
        Demo<gaGravityAttraction>(QT_TRANSLATE_NOOP("CGaxDlg", "万有引力")),
        Demo<gaAppSnow>(QT_TRANSLATE_NOOP("CGaxDlg", "降り積もる雪")),
        Demo<gaAppInstru>("\tGravity Garden"),
        Demo<gaAppFluid>(QT_TRANSLATE_NOOP("CGaxDlg", "流体（Navier-Stokes）")),
        Demo<gaAutoCluster>(QT_TRANSLATE_NOOP("CGaxDlg", "オートクラスタ")),
    };
}
