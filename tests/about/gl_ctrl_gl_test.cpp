// The OpenGL control base on the display: GLEW is ready before set-up, every
// hook runs with the control's own context current, and the objects made in
// set-up are freed in that context when the control goes, or when Qt drops
// the context as the control moves to another window. At the desktop's scale
// a scene drawn at 96 dpi is drawn at the 96-dpi size and covers the control
// scaled up, with what is drawn over it at the control's size.
// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "about/gl_ctrl.h"
#include "platform/api/ui_scale.h"
#include "tests/about/gl_ctrl_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the hooks saw, kept outside the control so it outlives it.
struct Record
{
    int setUps = 0, paints = 0, frees = 0;
    QSize size;
    QSize paintViewport, overViewport; // the viewports PaintGL and PaintOverGL drew in
    bool paintedIntoScene = true;      // PaintGL drew into SceneFramebuffer()
    bool paintedOverIntoWidget = true; // PaintOverGL drew into the widget's framebuffer
    bool glewReadyAtSetUp = false;
    bool ownContextEverywhere = true;
    bool textureAliveAtFree = false;
};

class ProbeCtrl : public CGLCtrl
{
public:
    explicit ProbeCtrl(Record& record) : m_record(record) {}
    ~ProbeCtrl() override { ReleaseGL(); }

protected:
    void SetUpGL() override
    {
        Check();
        ++m_record.setUps;
        m_record.glewReadyAtSetUp = GlewReady() && glGenBuffers != nullptr;
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void PaintGL() override
    {
        Check();
        ++m_record.paints;
        m_record.paintViewport = Viewport();
        m_record.paintedIntoScene = m_record.paintedIntoScene && Bound() == SceneFramebuffer();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void PaintOverGL() override
    {
        Check();
        m_record.overViewport = Viewport();
        m_record.paintedOverIntoWidget =
            m_record.paintedOverIntoWidget && Bound() == defaultFramebufferObject();
        // A red square in the top-left corner, 10 device pixels a side.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, height() - 10, 10, 10);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    void ResizeGL(int width, int height) override
    {
        Check();
        m_record.size = QSize(width, height);
    }
    void FreeGL() override
    {
        Check();
        ++m_record.frees;
        m_record.textureAliveAtFree = glIsTexture(m_texture) == GL_TRUE;
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }

private:
    static QSize Viewport()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        return {viewport[2], viewport[3]};
    }
    static unsigned Bound()
    {
        GLint framebuffer = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        return static_cast<unsigned>(framebuffer);
    }
    void Check()
    {
        if (!lmd::test::OwnContextCurrent(*this))
            m_record.ownContextEverywhere = false;
    }

    Record& m_record;
    GLuint m_texture = 0;
};

TEST(GLCtrlTest, HooksRunInTheControlsContextAndTheObjectsGoWithIt)
{
    Record record;
    auto control = std::make_unique<ProbeCtrl>(record);
    control->resize(120, 90);
    control->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    QTRY_VERIFY(record.paints > 0);
    EXPECT_EQ(record.setUps, 1);
    EXPECT_TRUE(record.glewReadyAtSetUp);
    EXPECT_EQ(record.size, QSize(120, 90));
    const QImage frame = control->grabFramebuffer();
    EXPECT_EQ(frame.pixel(60, 45), qRgb(0, 255, 0));

    control.reset();
    EXPECT_EQ(record.frees, 1);
    EXPECT_TRUE(record.textureAliveAtFree);
    EXPECT_TRUE(record.ownContextEverywhere);
}

TEST(GLCtrlTest, MovingToAnotherWindowFreesAndSetsUpAgain)
{
    Record record;
    QWidget first;
    QWidget second;
    first.resize(200, 150);
    second.resize(200, 150);
    auto* control = new ProbeCtrl(record);
    control->setParent(&first);
    control->setGeometry(10, 10, 100, 80);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QTRY_VERIFY(record.paints > 0);

    record.size = QSize();
    control->setParent(&second);
    control->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    QTRY_COMPARE(record.setUps, 2);
    EXPECT_EQ(record.size, QSize(100, 80)) << "the new context is sized too";
    EXPECT_EQ(record.frees, 1);
    EXPECT_TRUE(record.textureAliveAtFree);

    delete control;
    EXPECT_EQ(record.frees, 2);
    EXPECT_TRUE(record.ownContextEverywhere);
}

// Both resolutions at the desktop's scale (at 96 dpi they are the same): the
// scene is drawn in its own size and covers the whole control; what is drawn
// over it comes at the control's size, in device pixels. So again in the new
// context of another window.
TEST(GLCtrlTest, ASceneDrawnAt96DpiCoversTheControlScaledUp)
{
    const QSize size = platform::Scaled(QSize(120, 90));
    for (const auto resolution : {CGLCtrl::SceneResolution::Device, CGLCtrl::SceneResolution::At96Dpi}) {
        const bool at96 = resolution == CGLCtrl::SceneResolution::At96Dpi;
        SCOPED_TRACE(at96 ? "at 96 dpi" : "in device pixels");
        Record record;
        auto control = std::make_unique<ProbeCtrl>(record);
        control->SetSceneResolution(resolution);
        control->resize(size);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        QTRY_VERIFY(record.paints > 0);
        const QSize scene = at96 ? QSize(120, 90) : size;
        EXPECT_EQ(control->SceneSize(), scene);
        EXPECT_EQ(record.size, scene);
        EXPECT_EQ(record.paintViewport, scene);
        EXPECT_EQ(record.overViewport, size);
        EXPECT_TRUE(record.paintedIntoScene);
        EXPECT_TRUE(record.paintedOverIntoWidget);
        EXPECT_EQ(control->ToScene(QPointF(size.width(), size.height())),
                  QPointF(scene.width(), scene.height()));

        const QImage frame = control->grabFramebuffer();
        ASSERT_EQ(frame.size(), size);
        EXPECT_EQ(frame.pixel(5, 5), qRgb(255, 0, 0));
        EXPECT_EQ(frame.pixel(10, 10), qRgb(0, 255, 0));
        for (const QPoint corner : {QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                    QPoint(size.width() - 1, size.height() - 1)})
            EXPECT_EQ(frame.pixel(corner), qRgb(0, 255, 0)) << corner.x() << "," << corner.y();

        // Into another window: a new context, and the scene drawn in it as before.
        QWidget other;
        other.resize(size + QSize(20, 20));
        control->setParent(&other);
        control->move(10, 10);
        control->show();
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        QTRY_COMPARE(record.setUps, 2);
        const QImage again = control->grabFramebuffer();
        EXPECT_EQ(again.pixel(5, 5), qRgb(255, 0, 0));
        EXPECT_EQ(again.pixel(size.width() - 1, size.height() - 1), qRgb(0, 255, 0));
        EXPECT_EQ(record.size, scene);
        control.reset(); // before the window that holds it
        EXPECT_EQ(record.frees, 2);
        EXPECT_TRUE(record.ownContextEverywhere);
    }
}

TEST(GLCtrlTest, AControlNeverShownFreesNothing)
{
    Record record;
    {
        ProbeCtrl control(record);
    }
    EXPECT_EQ(record.setUps, 0);
    EXPECT_EQ(record.frees, 0);
}

} // namespace
