#include "about/gl_ctrl.h"

#include "platform/api/gl.h"
#include "platform/api/ui_scale.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <algorithm>

CGLCtrl::CGLCtrl(QWidget* parent) : QOpenGLWidget(parent)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
}

CGLCtrl::~CGLCtrl()
{
    // A derived control has released its objects in its own destructor; this
    // only covers a control whose FreeGL has nothing to free.
    ReleaseGL();
    // Qt drops the context after this: it must not call back into a part that is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
}

void CGLCtrl::SetSceneResolution(SceneResolution resolution)
{
    m_sceneResolution = resolution;
    update();
}

QSize CGLCtrl::DeviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return {qRound(width() * ratio), qRound(height() * ratio)};
}

QSize CGLCtrl::SceneSize() const
{
    const QSize device = DeviceSize();
    const double scale = platform::UiScale();
    if (m_sceneResolution == SceneResolution::Device || scale == 1.0)
        return device;
    return {std::max(1, static_cast<int>(std::lround(device.width() / scale))),
            std::max(1, static_cast<int>(std::lround(device.height() / scale)))};
}

QPointF CGLCtrl::ToScene(QPointF client) const
{
    const QSize scene = SceneSize();
    if (width() <= 0 || height() <= 0)
        return client;
    return {client.x() * scene.width() / width(), client.y() * scene.height() / height()};
}

unsigned CGLCtrl::SceneFramebuffer() const
{
    return m_sceneTarget ? m_sceneTarget->handle() : defaultFramebufferObject();
}

void CGLCtrl::PaintOverGL()
{
}

void CGLCtrl::ResizeGL(int, int)
{
}

void CGLCtrl::FreeGL()
{
}

void CGLCtrl::initializeGL()
{
    // A new context (the first, or one Qt made after dropping the old one, whose
    // objects went with ReleaseGL).
    if (context())
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CGLCtrl::ReleaseGL,
                Qt::UniqueConnection);
    m_glewReady = platform::InitGlew(m_glewError);
    m_glSetUp = true;
    SetUpGL();
    // Qt sizes a first context itself, but not one made again for a new window:
    // the projection lives in the context, so it is set here for every new one.
    m_resizedFor = SceneSize();
    ResizeGL(m_resizedFor.width(), m_resizedFor.height());
}

QOpenGLFramebufferObject* CGLCtrl::SceneTarget()
{
    const QSize scene = SceneSize();
    if (scene == DeviceSize()) {
        m_sceneTarget.reset();
        return nullptr;
    }
    if (!m_sceneTarget || m_sceneTarget->size() != scene)
        m_sceneTarget = std::make_unique<QOpenGLFramebufferObject>(scene, QOpenGLFramebufferObject::Depth);
    return m_sceneTarget.get();
}

void CGLCtrl::paintGL()
{
    if (SceneSize() != m_resizedFor) { // a new resolution chosen since the last size
        m_resizedFor = SceneSize();
        ResizeGL(m_resizedFor.width(), m_resizedFor.height());
    }
    QOpenGLFramebufferObject* const scene = SceneTarget();
    QOpenGLExtraFunctions* const gl = context()->extraFunctions();
    if (scene) {
        scene->bind();
        gl->glViewport(0, 0, scene->width(), scene->height());
    }
    PaintGL();
    if (scene) {
        // The scene scaled up smoothly onto the whole control.
        const QSize device = DeviceSize();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->handle());
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
        gl->glBlitFramebuffer(0, 0, scene->width(), scene->height(), 0, 0, device.width(), device.height(),
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        gl->glViewport(0, 0, device.width(), device.height());
    }
    PaintOverGL();
}

void CGLCtrl::resizeGL(int, int)
{
    m_resizedFor = SceneSize();
    ResizeGL(m_resizedFor.width(), m_resizedFor.height());
}

void CGLCtrl::ReleaseGL()
{
    if (!m_glSetUp)
        return;
    m_glSetUp = false;
    makeCurrent();
    FreeGL();
    m_sceneTarget.reset();
    doneCurrent();
}
