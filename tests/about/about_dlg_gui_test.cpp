// The about dialog on the display: its ten tabs, the LED page it opens on,
// switching pages with clicks and keys, the rippling pictures' pages, what the
// Control key chooses, and that every way of closing it frees all its controls.
#include "about/about_dlg.h"
#include "about/about_templates.h"
#include "controls/matrix_static.h"
#include "platform/api/crt.h"
#include "platform/desktop/desktop.h"
#include "platform/api/dialog.h"
#include "platform/api/paths.h"
#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"
#include "tests/about/about_dialog_fixture.h"
#include "tests/support/hostile_files.h"
#include "tests/support/screens.h"
#include "tests/support/window_scale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pixels of one colour (a Windows colour value) inside a rectangle of a picture.
int CountColour(const QImage& picture, const QRect& area, platform::COLORREF colour)
{
    const QRgb wanted = platform::ToPixel(colour);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (picture.pixel(x, y) | 0xFF000000u) == wanted;
    return n;
}

class AboutDlgTest : public ::testing::Test
{
protected:
    void Open() { lmd::test::OpenAboutDialog(dialog); }

    CTabCtrlSSL& Tabs() const { return *dialog->TabCtrl(); }

    void ClickTab(int index)
    {
        QTabBar* const bar = Tabs().TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Only the page of tab index is visible.
    bool OnlyPageShown(int index) const
    {
        for (int i = 0; i < Tabs().GetItemCount(); ++i) {
            if (Tabs().GetPage(i)->isVisible() != (i == index))
                return false;
        }
        return true;
    }

    // The dialog as the screen shows it.
    QImage Screen() const
    {
        const QRect frame(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
        return lmd::test::GrabScreen().copy(frame);
    }

    platform::ScopedRecordingDesktop desktop;
    std::unique_ptr<CAboutDlg> dialog;
};

TEST_F(AboutDlgTest, OpensOnTheNamePageWithTenTabs)
{
    Open();
    ASSERT_EQ(Tabs().GetItemCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Tabs().GetItemText(i), about::TabCaptions()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Tabs().GetItemText(0), QStringLiteral("アプリ名"));
    EXPECT_EQ(Tabs().GetCurSel(), 0);
    EXPECT_TRUE(OnlyPageShown(0));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(dialog->size(), QSize(345, 325)); // 230 x 200 dialog units

    CMatrixStatic* const name = dialog->NameDisplay();
    CMatrixStatic* const block = dialog->DedicationDisplay();
    ASSERT_TRUE(name && block);
    EXPECT_EQ(name->DisplayText(), QStringLiteral("Lumidial"));
    EXPECT_EQ(name->CharsPerLine(), 21);
    EXPECT_EQ(name->LineCount(), 1);
    EXPECT_EQ(name->LitColor(), 0x32FF00u);
    EXPECT_EQ(name->UnlitColor(), 0x1E6700u);
    EXPECT_EQ(name->BackgroundColor(), 0x000000u);
    EXPECT_EQ(block->DisplayText(), about::DedicationText());
    EXPECT_EQ(block->CharsPerLine(), 27);
    EXPECT_EQ(block->LineCount(), 7);
    EXPECT_EQ(block->BackgroundColor(), 0x42B5A5u);
    // Seven rows of 11 x 15 cells inside a 2-pixel edge.
    EXPECT_EQ(block->size(), QSize(27 * 11 + 4, 7 * 15 + 4));

    // On screen, once the dialog is drawn there: both displays in their own colours.
    const QImage shot = lmd::test::ScreenOnceDrawn(*dialog);
    lmd::test::SaveScreen(shot, "about-0");
    const QRect nameArea(name->mapTo(dialog.get(), QPoint(2, 2)), QSize(80, name->height() - 4));
    EXPECT_GT(CountColour(shot, nameArea, 0x32FF00), 40) << "lit dots of the product name";
    EXPECT_GT(CountColour(shot, nameArea, 0x1E6700), 40) << "unlit dots";
    const QRect blockArea(block->mapTo(dialog.get(), QPoint(2, 2)), block->size() - QSize(4, 4));
    EXPECT_GT(CountColour(shot, blockArea, 0x42B5A5), blockArea.width() * blockArea.height() / 4);
    EXPECT_GT(CountColour(shot, blockArea, 0x000000), 40) << "lit dots of the dedication";
}

TEST_F(AboutDlgTest, EveryTabShowsItsPageAlone)
{
    Open();
    for (int i = 1; i < 10; ++i) {
        ClickTab(i);
        ASSERT_EQ(Tabs().GetCurSel(), i);
        EXPECT_TRUE(OnlyPageShown(i)) << "tab " << i;
        QTest::qWait(60); // two frames of the animated pages, for the pictures
        if (i == 3)       // the reveal's first line, after its first delay
            QTRY_VERIFY_WITH_TIMEOUT(dialog->Reveal()->m_strRevealed == about::RevealLines()[0], 15000);
        lmd::test::SaveScreen(Screen(), QStringLiteral("about-%1").arg(i));
    }
    ClickTab(0);
    EXPECT_TRUE(OnlyPageShown(0));
}

// Whether a rectangle is a 96-dpi one at the desktop's scale, each side within
// a pixel of rounding.
::testing::AssertionResult RectAtScale(const QRect& rect, const QRect& rect96)
{
    const QRect expected = platform::Scaled(rect96);
    if (std::abs(rect.left() - expected.left()) <= 1 && std::abs(rect.top() - expected.top()) <= 1 &&
        std::abs(rect.right() - expected.right()) <= 1 && std::abs(rect.bottom() - expected.bottom()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << " is not "
           << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
}

// A pixel size of 96 dpi at the scale, as pixel fonts are (rounded down).
int FontAtScale(int pixels96)
{
    return static_cast<int>(std::floor(pixels96 * platform::UiScale() + 1e-9));
}

// Everything of the dialog at the desktop's scale, page by page: the dialog's
// size, the page inside the tabs with its margin, the showcase control where
// the page's static stands, every text whole (each tab's when it is scrolled
// into view: the tabs do not all fit, as at 96 dpi), the fonts of one family,
// the showcase fonts at the scale; and a screenshot of each page.
TEST_F(AboutDlgTest, EveryPageShowsAtTheDesktopsScaleWithEveryTextWhole)
{
    platform::paths::SetExeDirOverride(QString()); // the pictures beside the test program
    Open();
    EXPECT_TRUE(lmd::test::SizeAtScale(dialog->size(), {345, 325}, 2))
        << dialog->width() << "x" << dialog->height();
    const QRect static96(11, 11, 291, 239); // the page's static: 7,7 and 194 x 147 dialog units
    const int margin = platform::Scaled(kPageMargin);
    for (int i = 0; i < Tabs().GetItemCount(); ++i) {
        SCOPED_TRACE(i);
        ClickTab(i);
        ASSERT_TRUE(OnlyPageShown(i));
        QWidget* const page = Tabs().GetPage(i);
        EXPECT_EQ(page->x(), margin);
        EXPECT_EQ(page->width(), Tabs().width() - 2 * margin);
        EXPECT_EQ(Tabs().height() - page->geometry().bottom() - 1, margin);
        if (i > 0) { // the showcase control in the static's place
            const auto children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            ASSERT_FALSE(children.isEmpty());
            EXPECT_TRUE(RectAtScale(children.last()->geometry(), static96));
        }

        // Every text whole; of the tabs, the one in view (the others may lie
        // beyond the bar's end, scrolled away).
        const QString shownTab = QStringLiteral("\"%1\" needs").arg(Tabs().GetItemText(i));
        QStringList problems;
        for (const QString& problem : lmd::test::TextFitProblems(*dialog))
            if (!problem.startsWith(QStringLiteral("QTabBar")) || problem.contains(shownTab))
                problems << problem;
        EXPECT_EQ(problems.join("; ").toStdString(), "");
        // The dialog's and the pages' fonts (9 points), nothing at 96-dpi size beside them.
        EXPECT_TRUE(lmd::test::FontsAtScale(*dialog, {12}));
        lmd::test::SaveWindowScreen(*dialog, QStringLiteral("about_dialog_page%1").arg(i));
    }

    // The showcase fonts: the crawl's 24-pixel cell, the reveal's 14-pixel cell
    // and the cloud sky's title, heading and body (cells of 24, 16 and 14).
    EXPECT_EQ(QFontInfo(dialog->Crawl()->Font()).pixelSize(), FontAtScale(21));
    EXPECT_EQ(QFontInfo(dialog->Reveal()->Grid().m_font).pixelSize(), FontAtScale(12));
    const CCloudsCtrl::TextFonts clouds = CCloudsCtrl::Fonts();
    EXPECT_EQ(QFontInfo(clouds.title).pixelSize(), FontAtScale(21));
    EXPECT_EQ(QFontInfo(clouds.heading).pixelSize(), FontAtScale(14));
    EXPECT_EQ(QFontInfo(clouds.body).pixelSize(), FontAtScale(12));
}

// How many whole columns and rows of a frame show nothing but the grey ground.
int GroundLines(const QImage& frame)
{
    const auto ground = [&](int x, int y) {
        return (frame.pixel(x, y) & 0xFFFFFFu) == CSpecialFXCtrl::kGround;
    };
    int lines = 0;
    for (int x = 0; x < frame.width(); ++x) {
        int y = 0;
        while (y < frame.height() && ground(x, y))
            ++y;
        lines += y == frame.height();
    }
    for (int y = 0; y < frame.height(); ++y) {
        int x = 0;
        while (x < frame.width() && ground(x, y))
            ++x;
        lines += x == frame.width();
    }
    return lines;
}

// The rippling pictures fill their controls at the desktop's scale, the water
// running over the whole of each: no strip of grey ground beside or below a
// picture, neither in the frame nor on screen, on page 4, on page 5 and on
// page 5's second picture.
TEST_F(AboutDlgTest, ThePicturesFillTheirControlsAtTheDesktopsScale)
{
    platform::paths::SetExeDirOverride(QString()); // the pictures beside the test program
    Open();
    const auto expectFilled = [&](const CSpecialFXCtrl& control, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control.Water().m_nWidth, control.width());
        EXPECT_EQ(control.Water().m_nHeight, control.height());
        // Drawn once the control's last column on screen shows the picture:
        // the strip showed the ground there.
        const QRect shown = control.visibleRegion().boundingRect();
        ASSERT_FALSE(shown.isEmpty());
        const QPoint lastColumn = control.mapToGlobal(QPoint(shown.right(), shown.center().y()));
        const bool drawn = QTest::qWaitFor([&] {
            return (lmd::test::GrabScreen().pixel(lastColumn) & 0xFFFFFFu) != CSpecialFXCtrl::kGround;
        });
        EXPECT_TRUE(drawn) << "the control's right edge shows the grey ground";
        EXPECT_EQ(GroundLines(control.Frame().Image()), 0);
    };
    ClickTab(4);
    expectFilled(*dialog->FirstPicture(), "page 4");
    ClickTab(5);
    CSpecialFXCtrl& second = *dialog->SecondPicture();
    expectFilled(second, "page 5");
    lmd::test::SaveWindowScreen(*dialog, QStringLiteral("about_dialog_picture"));
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(second.CurrentPicture(), 1);
    expectFilled(second, "page 5, second picture");
}

// The LED displays of the first page at the desktop's scale: in their statics'
// places, the cells at the scale (the edge stays 2 pixels).
TEST_F(AboutDlgTest, TheLedDisplaysShowAtTheDesktopsScale)
{
    Open();
    const CMatrixStatic* const name = dialog->NameDisplay();
    const CMatrixStatic* const block = dialog->DedicationDisplay();
    // 10,10 and 10,53 dialog units.
    EXPECT_EQ(name->pos(), QPoint(platform::DluToPixelsX(10), platform::DluToPixelsY(10)));
    EXPECT_EQ(block->pos(), QPoint(platform::DluToPixelsX(10), platform::DluToPixelsY(53)));
    // 21 cells of 16 x 22 and 27 x 7 cells of 11 x 15, inside the edge.
    EXPECT_TRUE(lmd::test::SizeAtScale(name->size(), {21 * 16 + 4, 22 + 4}, 4))
        << name->width() << "x" << name->height();
    EXPECT_TRUE(lmd::test::SizeAtScale(block->size(), {27 * 11 + 4, 7 * 15 + 4}, 4))
        << block->width() << "x" << block->height();

    // The blank cells of the dedication (spaces, and line ends, which show the
    // background) show nothing of a neighbouring character: no lit dot runs
    // into them (the lit dots are black, the other two colours have 0x42 of blue).
    const QImage shown = dialog->DedicationDisplay()->grab().toImage();
    const QPoint client = block->contentsRect().topLeft();
    const QString& text = block->DisplayText();
    for (int i = 0; i < 27 * 7 && i < text.size(); ++i) {
        if (text[i] != QLatin1Char(' ') && text[i].unicode() >= 32)
            continue;
        const int column = i % 27;
        const int row = i / 27;
        const QRect cell(client + platform::Scaled(QPoint(column * 11, row * 15)),
                         client + platform::Scaled(QPoint((column + 1) * 11, (row + 1) * 15)) - QPoint(1, 1));
        int darker = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                darker += qBlue(shown.pixel(x, y)) < 0x40;
        EXPECT_EQ(darker, 0) << "blank cell " << column << "," << row;
    }
}

TEST_F(AboutDlgTest, TheCrawlRunsSlowerThanItsSetUp)
{
    Open();
    ASSERT_TRUE(dialog->Crawl());
    EXPECT_EQ(dialog->Crawl()->m_nStarSpeed, 2);
    EXPECT_EQ(dialog->Crawl()->m_nScrollSpeed, 3);
    EXPECT_TRUE(dialog->Clouds()->m_bSteering);
}

TEST_F(AboutDlgTest, ArrowKeysOnTheTabsSwitchPages)
{
    Open();
    QTabBar* const bar = Tabs().TabBar();
    bar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(bar->hasFocus()); // no page child takes the focus from it
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(Tabs().GetCurSel(), 1);
    EXPECT_TRUE(OnlyPageShown(1));
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_TRUE(OnlyPageShown(3));
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_TRUE(OnlyPageShown(2));
}

TEST_F(AboutDlgTest, PicturePagesRippleTheirPictures)
{
    platform::paths::SetExeDirOverride(QString()); // the pictures beside the test program
    Open();
    ClickTab(4);
    CSpecialFXCtrl* const lake = dialog->FirstPicture();
    ASSERT_TRUE(lake && lake->isVisible());
    // The picture control sits where the page's static was: 7,7 dialog units.
    EXPECT_EQ(lake->pos(), QPoint(11, 11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lake->Frame().GetPixel(30, 30) != CSpecialFXCtrl::kGround; }));
    QTest::mouseClick(lake, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(lake->CurrentPicture(), 0); // one picture only

    ClickTab(5);
    CSpecialFXCtrl* const tiles = dialog->SecondPicture();
    ASSERT_TRUE(tiles && tiles->isVisible());
    QTest::mouseClick(tiles, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(tiles->CurrentPicture(), 1) << "the second picture comes from assets/moon_reeds_2.png";
    QTest::mouseClick(tiles, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(tiles->CurrentPicture(), 0);
}

TEST_F(AboutDlgTest, WithoutTheSecondPictureFileAClickDoesNotSwitch)
{
    // The file missing, or something in its place that is no picture file:
    // the dialog opens at once all the same.
    const auto inFolder = [](const QString& folder) {
        return platform::paths::Normalize(folder + platform::paths::FromData(about::kSecondPictureName));
    };
    QFile real(inFolder(platform::paths::ExeDir()));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray picture = real.readAll();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir("assets"));
    const QString path = inFolder(elsewhere.path());
    std::vector<std::pair<std::string, std::optional<lmd::test::HostileFile>>> cases = {{"missing", {}}};
    for (const lmd::test::HostileCase& c : lmd::test::kHostileFiles)
        cases.emplace_back(c.name, c.kind);
    for (const auto& [name, hostile] : cases) {
        SCOPED_TRACE(name);
        if (hostile) {
            ASSERT_TRUE(lmd::test::PlaceHostileFile(path, *hostile, platform::FileKind::Picture, picture));
        }
        platform::paths::SetExeDirOverride(elsewhere.path());
        Open();
        platform::paths::SetExeDirOverride(QString());
        ClickTab(5);
        QTest::mouseClick(dialog->SecondPicture(), Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_EQ(dialog->SecondPicture()->CurrentPicture(), 0);
    }
}

TEST_F(AboutDlgTest, TheControlKeyChoosesTheSecondModel)
{
    Open();
    EXPECT_EQ(dialog->SpectralModel(), QByteArray("stanford_bunny.obj"));
    dialog.reset();
    desktop->controlDown = true;
    Open();
    EXPECT_EQ(dialog->SpectralModel(), QByteArray("LexusLFA.obj"));
}

TEST_F(AboutDlgTest, ConstructionSeedsTheGeneratorFromTheClock)
{
    const auto before = static_cast<unsigned>(std::time(nullptr));
    dialog = std::make_unique<CAboutDlg>();
    const auto after = static_cast<unsigned>(std::time(nullptr));
    const int drawn[3] = {crt::rand(), crt::rand(), crt::rand()};
    bool matched = false;
    for (unsigned seed = before; seed <= after && !matched; ++seed) {
        crt::srand(seed);
        const int expected[3] = {crt::rand(), crt::rand(), crt::rand()};
        matched = std::equal(std::begin(drawn), std::end(drawn), std::begin(expected));
    }
    EXPECT_TRUE(matched);
}

TEST_F(AboutDlgTest, APageIgnoresEnterAndEscape)
{
    Open();
    QWidget* const page = Tabs().GetPage(0);
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Escape on the dialog itself cancels it.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(AboutDlgTest, ClosingFreesEveryControlTwentyTimesOver)
{
    for (int run = 0; run < 20; ++run) {
        CAboutDlg about;
        QPointer<QWidget> controls[] = {
            about.NameDisplay(), about.DedicationDisplay(), about.Clouds(),       about.Crawl(),
            about.Reveal(),      about.FirstPicture(),      about.SecondPicture()};
        QTimer::singleShot(0, &about, [&about, run] {
            if (run % 2 == 0)
                QTest::mouseClick(about.GetDlgItem(about::IDOK), Qt::LeftButton);
            else
                about.close(); // the close box
        });
        const int result = about.DoModal();
        EXPECT_EQ(result, run % 2 == 0 ? QDialog::Accepted : QDialog::Rejected);
        for (const auto& control : controls)
            EXPECT_TRUE(control.isNull()) << "run " << run;
        EXPECT_EQ(about.TabCtrl()->GetPage(0), nullptr);
    }
}

TEST_F(AboutDlgTest, TheProgramsExitEndsTheDialog)
{
    CAboutDlg about;
    QPointer<CSpecialFXCtrl> picture = about.FirstPicture();
    // As the clock's exit command ends the event loops (all of them, not only the
    // innermost) while the dialog runs.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    about.DoModal();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(picture.isNull());
}

} // namespace
