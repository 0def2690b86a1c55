// The shader demos on the display, with shader and texture folders of the
// test's own: each fragment shader paints a colour of its own (green) and the
// red of its texture, so a frame tells which program and texture drew it.
// Left clicks step through the sets; a missing or empty shader is told and
// the old program stays; iTime counts ticks, iMouse counts rows from the
// bottom; the click text shows from a height of 200 pixels up. At the
// desktop's scale the scene is drawn at 96 dpi and the text at the scale.
// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "about/shader_orb_ctrl.h"
#include "about/shader_protoplasm.h"
#include "about/shader_root_sanctum.h"
#include "platform/desktop/desktop.h"
#include "platform/api/dialog.h"
#include "platform/api/paths.h"
#include "platform/api/ui_scale.h"
#include "tests/support/screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Green of each fragment shader's frame, and red of each texture.
const std::map<std::string, int> kShaderGreen = {
    {"shader_seascape.frag", 40},   {"shader_coast.frag", 80},   {"shader_ChillSmokeOrb.frag", 120},
    {"shader_raindrops.frag", 160}, {"shader_Glitch.frag", 200}, {"shader_protoplasm.frag", 220},
    {"shader_Sanctum.frag", 240},
};
const std::map<std::string, int> kTextureRed = {
    {"DivoviDavovu.png", 50},
    {"DivoviDavovu2.png", 100},
    {"st_GrayNoiseSmall.png", 150},
    {"st_Organic3.jpg", 200},
};

// A folder standing for the executable's: shaders/ and assets/ with the files
// the demos name, written by the test.
class DemoFolder
{
public:
    DemoFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("shaders"));
        QDir(m_dir.path()).mkpath(QStringLiteral("assets"));
        QFile::copy(platform::paths::InExeDir(QStringLiteral("shaders/shader_common.vert")),
                    m_dir.filePath(QStringLiteral("shaders/shader_common.vert")));
        QFile::copy(platform::paths::InExeDir(QStringLiteral("shaders/shader_Sanctum.vert")),
                    m_dir.filePath(QStringLiteral("shaders/shader_Sanctum.vert")));
        for (const auto& [name, green] : kShaderGreen)
            WriteShader(name, green);
        for (const auto& [name, red] : kTextureRed) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(QColor(red, 10, 10));
            picture.save(m_dir.filePath(QStringLiteral("assets/") + QString::fromStdString(name)), nullptr,
                         100);
        }
        platform::paths::SetExeDirOverride(m_dir.path());
    }
    ~DemoFolder() { platform::paths::SetExeDirOverride(QString()); }

    // A fragment shader painting (texture red, green, 0); the sanctum's has a
    // vec3 iResolution, as the real one.
    void WriteShader(const std::string& name, int green) const
    {
        const bool sanctum = name == "shader_Sanctum.frag";
        const std::string source = std::string("#version 120\n") + "uniform float iTime;\n" +
                                   (sanctum ? "uniform vec3 iResolution;\n" : "uniform vec2 iResolution;\n") +
                                   "uniform sampler2D iChannel0;\nvarying vec2 vTexCoord;\n"
                                   "void main() { gl_FragColor = vec4(texture2D(iChannel0, vTexCoord).r, " +
                                   std::to_string(green) + ".0 / 255.0 + min(iTime, 0.0), 0.0, 1.0); }\n";
        Write("shaders/" + name, source);
    }
    void Write(const std::string& path, const std::string& text) const
    {
        QFile file(m_dir.filePath(QString::fromStdString(path)));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    void Remove(const std::string& path) const
    {
        QFile::remove(m_dir.filePath(QString::fromStdString(path)));
    }

private:
    QTemporaryDir m_dir;
};

struct Drawn
{
    int red, green;
};

// The colour in the middle of the control's next frame.
Drawn Centre(CShaderCtrl& control)
{
    const QImage frame = control.grabFramebuffer();
    const QRgb c = frame.pixel(frame.width() / 2, frame.height() / 2);
    return {qRed(c), qGreen(c)};
}

bool Near(int a, int b)
{
    return std::abs(a - b) <= 3;
}

// What the set paints.
::testing::AssertionResult Shows(CShaderCtrl& control, const char* fragment, const char* texture)
{
    const Drawn drawn = Centre(control);
    const int green = kShaderGreen.at(fragment);
    const int red = texture ? kTextureRed.at(texture) : 0;
    if (Near(drawn.green, green) && Near(drawn.red, red))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "drawn (" << drawn.red << ", " << drawn.green << "), " << fragment << " on "
           << (texture ? texture : "nothing") << " paints (" << red << ", " << green << ")";
}

void Tick(QWidget& control)
{
    platform::WindowTimerEvent tick(CShaderCtrl::kTimerId);
    QCoreApplication::sendEvent(&control, &tick);
}

// The value of a float uniform of the control's program.
std::array<float, 2> Uniform(CShaderCtrl& control, const char* name)
{
    control.makeCurrent();
    std::array<float, 2> value{-1, -1};
    glGetUniformfv(control.Program(), glGetUniformLocation(control.Program(), name), value.data());
    control.doneCurrent();
    return value;
}

class ShaderCtrlTest : public ::testing::Test
{
protected:
    // The control at the size of its page's static, shown and set up.
    template <typename Control> std::unique_ptr<Control> Show(QSize size = {291, 239})
    {
        auto control = std::make_unique<Control>();
        control->setGeometry(QRect(QPoint(60, 60), size));
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->Program() != 0; }));
        return control;
    }

    std::vector<QString> Messages() const
    {
        QCoreApplication::processEvents(); // the reports are queued
        std::vector<QString> texts;
        for (const auto& box : desktop->messageBoxes)
            texts.push_back(box.text);
        return texts;
    }

    platform::ScopedRecordingDesktop desktop;
    DemoFolder folder;
};

TEST_F(ShaderCtrlTest, OrbClicksStepThroughItsThreeShaders)
{
    const auto orb = Show<CShaderOrbCtrl>();
    EXPECT_TRUE(Shows(*orb, "shader_seascape.frag", nullptr));
    for (const char* next : {"shader_coast.frag", "shader_ChillSmokeOrb.frag", "shader_seascape.frag"}) {
        QTest::mouseClick(orb.get(), Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_TRUE(Shows(*orb, next, nullptr));
    }
    EXPECT_EQ(orb->ShaderIndex(), 0);
    QTest::mouseClick(orb.get(), Qt::RightButton, {}, QPoint(100, 100)); // only the left button steps
    EXPECT_TRUE(Shows(*orb, "shader_seascape.frag", nullptr));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShaderCtrlTest, ProtoplasmClicksStepThroughFourPairsAndComeBackOnTheSecondPicture)
{
    const auto demo = Show<CShaderProtoplasm>();
    EXPECT_TRUE(Shows(*demo, "shader_raindrops.frag", "DivoviDavovu.png"));
    const std::pair<const char*, const char*> steps[] = {
        {"shader_Glitch.frag", "DivoviDavovu.png"}, {"shader_protoplasm.frag", "st_GrayNoiseSmall.png"},
        {"shader_Sanctum.frag", "st_Organic3.jpg"}, {"shader_raindrops.frag", "DivoviDavovu2.png"},
        {"shader_Glitch.frag", "DivoviDavovu.png"},
    };
    unsigned texture = demo->Texture();
    for (const auto& [fragment, texture_file] : steps) {
        QTest::mouseClick(demo.get(), Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_TRUE(Shows(*demo, fragment, texture_file));
        // The texture it replaced is gone.
        demo->makeCurrent();
        EXPECT_EQ(glIsTexture(texture), GL_FALSE) << fragment;
        demo->doneCurrent();
        texture = demo->Texture();
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShaderCtrlTest, ANewContextReloadsTheShaderTheClicksChose)
{
    // Moving the control to another window gives it a new context: its program,
    // texture and font come back as they were, the time goes on.
    QWidget first;
    QWidget second;
    for (QWidget* window : {&first, &second})
        window->resize(320, 280);
    auto* demo = new CShaderProtoplasm(&first);
    demo->setGeometry(10, 10, 291, 239);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QTRY_VERIFY(demo->Program() != 0);
    QTest::mouseClick(demo, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(demo, Qt::LeftButton, {}, QPoint(50, 50));
    Tick(*demo);

    demo->setParent(&second);
    demo->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    QTRY_VERIFY(demo->Program() != 0);
    EXPECT_TRUE(Shows(*demo, "shader_protoplasm.frag", "st_GrayNoiseSmall.png"));
    EXPECT_TRUE(demo->FontReady());
    EXPECT_EQ(demo->Time(), 0.016f);
    EXPECT_TRUE(Messages().empty());
    delete demo;
}

TEST_F(ShaderCtrlTest, AMissingOrEmptyShaderIsToldAndTheOldProgramStays)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        desktop->messageBoxes.clear();
        const auto orb = Show<CShaderOrbCtrl>();
        if (empty)
            folder.Write("shaders/shader_coast.frag", "");
        else
            folder.Remove("shaders/shader_coast.frag");
        const unsigned program = orb->Program();
        QTest::mouseClick(orb.get(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Failed to load shaders")});
        EXPECT_EQ(orb->Program(), program);
        EXPECT_TRUE(Shows(*orb, "shader_seascape.frag", nullptr));
        // The next click goes on to the third shader.
        QTest::mouseClick(orb.get(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(Shows(*orb, "shader_ChillSmokeOrb.frag", nullptr));
        folder.WriteShader("shader_coast.frag", kShaderGreen.at("shader_coast.frag"));
    }
}

TEST_F(ShaderCtrlTest, AMissingTextureIsToldByNameAndTheOldTextureStays)
{
    folder.Remove("assets/st_GrayNoiseSmall.png");
    const auto demo = Show<CShaderProtoplasm>();
    QTest::mouseClick(demo.get(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(demo.get(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(Messages(),
              std::vector<QString>{QStringLiteral("Failed to load texture: st_GrayNoiseSmall.png")});
    // The new program draws on the texture that was there.
    EXPECT_TRUE(Shows(*demo, "shader_protoplasm.frag", "DivoviDavovu.png"));
}

TEST_F(ShaderCtrlTest, AMissingFirstShaderIsToldAtSetUp)
{
    folder.Remove("shaders/shader_Sanctum.frag");
    auto sanctum = std::make_unique<CShaderRootSanctum>();
    sanctum->resize(120, 90);
    sanctum->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sanctum.get()));
    QTRY_COMPARE(Messages(), std::vector<QString>{QStringLiteral("Failed to load shaders")});
    EXPECT_EQ(sanctum->Program(), 0u);
}

TEST_F(ShaderCtrlTest, ITimeGrowsBy0016PerTickNotByTheClock)
{
    // No PreSubclassWindow, so no timer: the ticks are the test's alone.
    const auto orb = Show<CShaderOrbCtrl>();
    Centre(*orb);
    EXPECT_EQ(Uniform(*orb, "iTime")[0], 0.0f);
    float expected = 0;
    for (const int ticks : {1, 9, 240}) {
        for (int i = 0; i < ticks; ++i) {
            Tick(*orb);
            expected += 0.016f;
        }
        QTest::qWait(20); // a little real time passes: it must not count
        Centre(*orb);
        EXPECT_EQ(Uniform(*orb, "iTime")[0], expected) << ticks;
    }
    EXPECT_NEAR(expected, 250 * 0.016, 1e-3);
}

TEST_F(ShaderCtrlTest, TheTimerTicksFromPreSubclassWindowOn)
{
    const auto orb = Show<CShaderOrbCtrl>();
    QTest::qWait(50);
    EXPECT_EQ(orb->Time(), 0.0f);
    orb->PreSubclassWindow();
    QTRY_VERIFY(orb->Time() >= 3 * 0.016f);
}

TEST_F(ShaderCtrlTest, IMouseCountsRowsFromTheBottomEdge)
{
    folder.Write("shaders/shader_seascape.frag",
                 "#version 120\nuniform vec2 iMouse;\n"
                 "void main() { gl_FragColor = vec4(iMouse / 1000.0, 0.0, 1.0); }\n");
    const auto orb = Show<CShaderOrbCtrl>();
    for (const QPoint at : {QPoint(7, 0), QPoint(150, 100), QPoint(290, 238)}) {
        QTest::mouseMove(orb.get(), at);
        QTRY_COMPARE(orb->MouseUniform(), QPointF(at.x(), 239 - at.y()));
        Centre(*orb);
        const auto mouse = Uniform(*orb, "iMouse");
        EXPECT_EQ(mouse[0], static_cast<float>(at.x()));
        EXPECT_EQ(mouse[1], static_cast<float>(239 - at.y()));
    }
}

// Whether a pixel has the click text's grey.
bool TextGrey(QRgb c)
{
    return std::abs(qRed(c) - 179) <= 1 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Pixels of the click text's grey in a frame.
int GreyPixels(const QImage& frame)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += TextGrey(frame.pixel(x, y));
    return n;
}

TEST_F(ShaderCtrlTest, TheClickTextShowsFromAHeightOf200Up)
{
    for (const auto& [name, green] : kShaderGreen)
        folder.WriteShader(name, 0); // black frames: only the text is grey
    const struct
    {
        int height;
        bool text;
    } cases[] = {{239, true}, {200, true}, {199, false}, {120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        for (const bool orb : {true, false}) {
            std::unique_ptr<CShaderCtrl> control;
            if (orb)
                control = Show<CShaderOrbCtrl>({291, c.height});
            else
                control = Show<CShaderProtoplasm>({291, c.height});
            ASSERT_TRUE(control->FontReady());
            const QImage frame = control->grabFramebuffer();
            const int grey = GreyPixels(frame);
            if (!c.text) {
                EXPECT_EQ(grey, 0);
                continue;
            }
            EXPECT_GT(grey, 60);
            // The baseline is 200 rows above the bottom edge, from x = 5 on.
            const int baseline = c.height - 200;
            EXPECT_EQ(GreyPixels(frame.copy(0, 0, 291, std::max(0, frame.height() - baseline - 14))), 0);
            EXPECT_EQ(GreyPixels(frame.copy(0, 0, 5, frame.height())), 0);
        }
    }
    // The sanctum on its own writes nothing.
    auto sanctum = Show<CShaderRootSanctum>();
    EXPECT_FALSE(sanctum->FontReady());
    EXPECT_EQ(GreyPixels(sanctum->grabFramebuffer()), 0);
}

// At the desktop's scale the demos draw their picture at the control's 96-dpi
// size and scale it up: "iResolution" and "iMouse" count the picture's pixels.
// The click text is drawn over it at the scale: from 5 pixels at the scale on,
// its baseline 200 pixels at the scale below the top, in the 12-pixel font at
// the scale.
TEST_F(ShaderCtrlTest, AtTheDesktopsScaleThePictureIsDrawnAt96DpiAndTheTextAtTheScale)
{
    // Black, whatever the uniforms say (they stay in use).
    folder.Write("shaders/shader_seascape.frag",
                 "#version 120\nuniform vec2 iResolution;\nuniform vec2 iMouse;\n"
                 "void main() { gl_FragColor = vec4(min(iResolution.x + iMouse.x, 0.0), 0.0, 0.0, 1.0); }\n");
    const QSize size = platform::Scaled(QSize(291, 239));
    const auto orb = Show<CShaderOrbCtrl>(size);
    EXPECT_EQ(orb->SceneSize(), QSize(291, 239));
    const QPoint at = platform::Scaled(QPoint(150, 100));
    // Moved there from elsewhere until it is the last move seen: the display's
    // pointer may stand there already (no move then) or report a place of its
    // own. Each pair of moves has its time to arrive (on a busy machine the next
    // pair would otherwise always start before the last one's move is seen).
    const QPointF sent = orb->ToScene(QPointF(at.x(), size.height() - at.y()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::mouseMove(orb.get(), QPoint(1, 1));
            QTest::mouseMove(orb.get(), at);
            return QTest::qWaitFor([&] { return orb->MouseUniform() == sent; }, 1000);
        },
        15000));
    EXPECT_NEAR(orb->MouseUniform().x(), 150, 1);
    EXPECT_NEAR(orb->MouseUniform().y(), 139, 1);
    ASSERT_TRUE(orb->FontReady());
    const QImage frame = orb->grabFramebuffer();
    EXPECT_EQ(Uniform(*orb, "iResolution"), (std::array<float, 2>{291, 239}));
    const auto mouse = Uniform(*orb, "iMouse");
    EXPECT_NEAR(mouse[0], 150, 1);
    EXPECT_NEAR(mouse[1], 139, 1);

    // Where the text's grey lies.
    QRect text;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (TextGrey(frame.pixel(x, y)))
                text |= QRect(x, y, 1, 1);
    lmd::test::SaveScreen(frame, "about-shader-text-scaled");
    ASSERT_FALSE(text.isEmpty());
    const int baseline = platform::Scaled(200) - 1; // the raster position's row, from the top
    const QFont font96 = platform::WindowsFontFromHeight(QStringLiteral("Consolas"), -12, 400);
    const QFontMetrics metrics96(font96);
    const double scale = platform::UiScale();
    EXPECT_GE(text.left(), platform::Scaled(5));
    EXPECT_LE(text.left(), platform::Scaled(5) + 2 * scale);
    EXPECT_LE(text.bottom(), baseline + metrics96.descent() * scale + 1);
    EXPECT_GE(text.top(), baseline - metrics96.ascent() * scale - 1);
    EXPECT_NEAR(text.right() - platform::Scaled(5),
                metrics96.horizontalAdvance(CShaderCtrl::kClickText) * scale,
                0.08 * metrics96.horizontalAdvance(CShaderCtrl::kClickText) * scale);
}

} // namespace
