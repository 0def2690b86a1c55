// The bitmap slider set up as the zoom slider: the pictures 300 to 303, range
// 50 to 600, margins 2, 3, 2, 0; driven with real mouse and key events.
#include "controls/bitmap_slider.h"
#include "platform/api/resources.h"
#include "tests/support/screens.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using lmd::test::SaveScreen;

// The id is handed to the slider as its "controlId" property, and every recorded notification is
// expected to carry it back.
constexpr int kId = 1128;

// One recorded Notify emission; the defaulted == lets whole vectors of them be compared with
// EXPECT_EQ.
struct Message
{
    unsigned message;
    int id;
    int position;
    bool operator==(const Message&) const = default;
};

// Googletest calls this to print Messages in failure output; the message code is shown in hex.
void PrintTo(const Message& m, std::ostream* os)
{
    *os << std::hex << m.message << std::dec << " id " << m.id << " pos " << m.position;
}

class BitmapSliderTest : public ::testing::Test
{
protected:
    // The channel pictures are set first because the slider takes its size from them (200 x 17,
    // checked below); a failed load aborts the test through ASSERT_TRUE.
    void SetUp() override
    {
        window.setGeometry(80, 80, 260, 60);
        slider = new CBitmapSlider(&window);
        slider->move(20, 20);
        slider->setProperty("controlId", kId);
        // Every Notify is appended to got, which Posted() drains.
        QObject::connect(slider, &CBitmapSlider::Notify,
                         [this](unsigned message, int id, int position) { got.push_back({message, id, position}); });
        ASSERT_TRUE(slider->SetChannelBitmaps(300, 301));
        ASSERT_TRUE(slider->SetThumbBitmaps(302, 303, true));
        slider->DrawFocusRect(false);
        slider->SetRange(50, 600);
        // Position 100 with these margins puts the thumb centre at pixel 28, which the thumb and
        // key tests rely on.
        slider->SetPos(100);
        slider->SetMargins(2, 3, 2, 0);
        window.show();
        // Mouse and key events are only sent once the window is mapped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The messages posted so far, once they have arrived.
    std::vector<Message> Posted()
    {
        QCoreApplication::processEvents();
        // Swapping in an empty vector means each call returns only what arrived since the previous
        // call.
        return std::exchange(got, {});
    }

    // Converting to RGB32 makes the grabbed pixels comparable with the loaded pictures, which are
    // converted the same way.
    QImage Grab() { return slider->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Row 8 lies within the 17-pixel channel and within the thumb's rows 3 to 13, so a press there
    // can hit either.
    static QPoint At(int x) { return {x, 8}; }

    QWidget window;
    // The window is the slider's parent and owns it, so the test never deletes it.
    CBitmapSlider* slider = nullptr;
    std::vector<Message> got;
};

TEST_F(BitmapSliderTest, TakesTheChannelsSizeAndMapsPositionsBetweenTheMargins)
{
    EXPECT_EQ(slider->size(), QSize(200, 17));
    EXPECT_EQ(slider->pos(), QPoint(20, 20));
    // The thumb centre travels 200 - 2 - 23 - 2 = 173 pixels from 2 + 23 / 2 = 13.
    struct Case
    {
        int position;
        int pixel;
    };
    const Case cases[] = {
        {50, 13}, {600, 186}, {325, 13 + 86}, // 173 / 2 = 86.5, truncated
        {100, 13 + 15},                         // 173 * 50 / 550 = 15.7
        {599, 13 + 172},                        // 173 * 549 / 550 = 172.7
    };
    for (const Case& c : cases)
        EXPECT_EQ(slider->Pos2Pixel(c.position), c.pixel) << c.position;
    // With min equal to max the range spans nothing, and the pixel is the thumb's start, 13.
    slider->SetRange(5, 5); // an empty range keeps the thumb at its start
    EXPECT_EQ(slider->Pos2Pixel(5), 13);
}

TEST_F(BitmapSliderTest, ClickOnTheChannelJumpsTheThumbUnderTheCursor)
{
    // Pixel 150 lies outside the thumb (17 to 39), so the press counts as a click on the channel.
    QTest::mousePress(slider, Qt::LeftButton, {}, At(150));
    // 50 + (150 - 13) * 550 / 173 = 485.5, truncated.
    EXPECT_EQ(slider->GetPos(), 485);
    // Mapping back: 13 + 173 * 435 / 550 = 149.8, truncated to 149, which is within one pixel of
    // 150.
    EXPECT_LE(std::abs(slider->Pos2Pixel(slider->GetPos()) - 150), 1);
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_BITMAPSLIDER_MOVING, kId, 485}}));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(150));
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_BITMAPSLIDER_MOVED, kId, 485}}));
}

TEST_F(BitmapSliderTest, ClickOnTheThumbKeepsTheGrabPointAndDragsWithin)
{
    // Position 100 puts the centre at 28; the thumb covers 17 to 39.
    QTest::mousePress(slider, Qt::LeftButton, {}, At(31));
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_TRUE(Posted().empty());
    QTest::mouseMove(slider, At(83)); // centre 80: 50 + 67 * 550 / 173 = 263.0
    EXPECT_EQ(slider->GetPos(), 263);
    QTest::mouseMove(slider, At(-60)); // beyond the start: the thumb stops at its margin
    EXPECT_EQ(slider->GetPos(), 50);
    QTest::mouseMove(slider, At(-100)); // and stays there: nothing to report
    QTest::mouseMove(slider, At(400));
    EXPECT_EQ(slider->GetPos(), 600);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(400));
    // Only changes of position post MOVING, so the second move beyond the start adds nothing; the
    // release adds one MOVED with the final position.
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_BITMAPSLIDER_MOVING, kId, 263},
                                              {WM_BITMAPSLIDER_MOVING, kId, 50},
                                              {WM_BITMAPSLIDER_MOVING, kId, 600},
                                              {WM_BITMAPSLIDER_MOVED, kId, 600}}));
}

TEST_F(BitmapSliderTest, KeysMoveWithinTheRangeAndPostOnlyMoved)
{
    // PageDown and PageUp step by this page size; the arrow keys step by 1, and End and Home jump
    // to the range's ends.
    slider->SetPageSize(20);
    QTest::mouseClick(slider, Qt::LeftButton, {}, At(28)); // focus, no move
    // Discards whatever the click posted, so each key case below sees only its own message.
    Posted();
    struct Case
    {
        Qt::Key key;
        int position;
    };
    const Case cases[] = {
        {Qt::Key_Right, 101}, {Qt::Key_Down, 102},   {Qt::Key_PageDown, 122}, {Qt::Key_PageUp, 102},
        {Qt::Key_Left, 101},  {Qt::Key_Up, 100},     {Qt::Key_End, 600},      {Qt::Key_Right, 600},
        {Qt::Key_Home, 50},   {Qt::Key_PageUp, 50},  {Qt::Key_Left, 50},
    };
    // Every handled key posts exactly one MOVED, even at a limit where the position does not
    // change (Right at 600, Left at 50).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(slider, c.key);
        EXPECT_EQ(slider->GetPos(), c.position);
        EXPECT_EQ(Posted(), (std::vector<Message>{{WM_BITMAPSLIDER_MOVED, kId, c.position}}));
    }
    QTest::keyClick(slider, Qt::Key_A);
    // An unhandled key posts nothing.
    EXPECT_TRUE(Posted().empty());
}

TEST_F(BitmapSliderTest, ShowsTheActiveChannelBeforeTheThumbAndTheHeldThumbWhileHeld)
{
    const QImage channel = platform::LoadBitmap(300).convertToFormat(QImage::Format_RGB32);
    const QImage active = platform::LoadBitmap(301).convertToFormat(QImage::Format_RGB32);
    const QImage thumb = platform::LoadBitmap(302).convertToFormat(QImage::Format_RGB32);
    const QImage held = platform::LoadBitmap(303).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(thumb.size(), QSize(23, 11));
    ASSERT_EQ(thumb.pixel(0, 0), 0xFFFF0000u); // the transparent colour
    ASSERT_NE(thumb.pixel(5, 5), held.pixel(5, 5));

    slider->SetPos(325); // centre 99, thumb at 88 .. 110, rows 3 .. 13
    const QImage idle = Grab();
    // Left of the thumb and above it, the active channel shows; right of and below the thumb, the
    // plain channel shows.
    for (const QPoint p : {QPoint(5, 8), QPoint(86, 8), QPoint(98, 0)})
        EXPECT_EQ(idle.pixel(p), active.pixel(p)) << p.x();
    for (const QPoint p : {QPoint(195, 8), QPoint(112, 8), QPoint(99, 16)})
        EXPECT_EQ(idle.pixel(p), channel.pixel(p)) << p.x();
    // Pixel (93, 8) is thumb pixel (93 - 88, 8 - 3) = (5, 5).
    EXPECT_EQ(idle.pixel(93, 8), thumb.pixel(5, 5));
    EXPECT_EQ(idle.pixel(88, 3), active.pixel(88, 3)); // the thumb's transparent corner
    // The transparent colour must never reach the screen anywhere.
    for (int y = 0; y < idle.height(); ++y)
        for (int x = 0; x < idle.width(); ++x)
            ASSERT_NE(idle.pixel(x, y), 0xFFFF0000u) << x << "," << y;

    QTest::mousePress(slider, Qt::LeftButton, {}, At(99));
    EXPECT_EQ(Grab().pixel(93, 8), held.pixel(5, 5));
    SaveScreen(Grab(), QStringLiteral("bitmap_slider_held"));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(99));
    EXPECT_EQ(Grab().pixel(93, 8), thumb.pixel(5, 5));
    SaveScreen(idle, QStringLiteral("bitmap_slider"));

    // Disabled: the plain channel throughout and no thumb.
    slider->setEnabled(false);
    const QImage disabled = Grab();
    for (const QPoint p : {QPoint(5, 8), QPoint(99, 8), QPoint(195, 8)})
        EXPECT_EQ(disabled.pixel(p), channel.pixel(p)) << p.x();
}

TEST_F(BitmapSliderTest, MissingPicturesLeaveTheSliderAsItWas)
{
    // A failed load returns false and keeps the previous pictures, so the size and the mapping
    // (600 to 186) are unchanged.
    EXPECT_FALSE(slider->SetChannelBitmaps(300, 9999));
    EXPECT_FALSE(slider->SetThumbBitmaps(9999, 303, true));
    EXPECT_EQ(slider->size(), QSize(200, 17));
    EXPECT_EQ(slider->Pos2Pixel(600), 186);
}

TEST(BitmapSliderMaskTest, MaskMarksTheTopLeftColourAndBlackensIt)
{
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, 0xFFFF0000);
    picture.setPixel(1, 0, 0xFF00FF00);
    picture.setPixel(2, 0, 0xFFFF0000);
    QImage mask;
    // Pixels matching the top-left colour get mask index 1 and all others 0; the matching picture
    // pixels are turned black.
    ASSERT_TRUE(CBitmapSlider::CreateMask(picture, mask));
    EXPECT_EQ(mask.pixelIndex(0, 0), 1);
    EXPECT_EQ(mask.pixelIndex(1, 0), 0);
    EXPECT_EQ(mask.pixelIndex(2, 0), 1);
    EXPECT_EQ(picture.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(picture.pixel(1, 0), 0xFF00FF00u);
    QImage none;
    // An empty picture yields false.
    EXPECT_FALSE(CBitmapSlider::CreateMask(none, mask));
}

} // namespace
