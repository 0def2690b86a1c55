#pragma once
// CGLCtrl: the base of the about dialog's OpenGL controls. A QOpenGLWidget
// with a compatibility-profile context (OpenGL 2.1 or later asked for),
// double-buffered RGBA with a depth buffer; GLEW is initialised once in that
// context before SetUpGL runs.
//
// A derived control implements the hooks; each runs with the control's context
// current:
//   SetUpGL()          once the context exists (again after Qt made a new one)
//   PaintGL()          each paint: the scene, SceneSize() pixels, into the scene's
//                      framebuffer, which is bound with its viewport set (bind
//                      SceneFramebuffer() again after using another)
//   PaintOverGL()      each paint after the scene is on the control: what is
//                      drawn over it at the control's size in device pixels
//                      (text that stays sharp), into the widget's framebuffer
//   ResizeGL(w, h)     after SetUpGL and on every size change: the scene's size
//   FreeGL()           before the context goes: delete every GL object made since
//                      SetUpGL
//
// At the desktop's scale (platform/api/ui_scale.h) a control draws its scene at
// its size in device pixels, as sharp as the desktop, or, when the scene costs
// by the pixel (a full-screen fragment shader) and would lose its frame time
// at four times the pixels, at its 96-dpi size, scaled up smoothly onto the
// control in one blit. At 96 dpi both are the control's own framebuffer.
// The base cannot reach FreeGL from its own destructor (the derived part is gone
// by then), so a control whose FreeGL frees anything calls ReleaseGL() in its
// destructor. ReleaseGL also runs when Qt is about to drop the context (the
// widget moving to another window); it does nothing when nothing is set up.
//
// A file that makes GL calls includes <GL/glew.h> before this header (GLEW must
// come before every other OpenGL header, and QOpenGLWidget pulls one in).
#include <QOpenGLWidget>
#include <QPointF>
#include <QSize>
#include <memory>
#include <string>

class QOpenGLFramebufferObject;

class CGLCtrl : public QOpenGLWidget
{
public:
    // Where the scene is drawn: at the control's size in device pixels, or at
    // its 96-dpi size and scaled up.
    enum class SceneResolution
    {
        Device,
        At96Dpi,
    };

    explicit CGLCtrl(QWidget* parent = nullptr);
    ~CGLCtrl() override;

    // The scene's resolution, from the next paint on (each control chooses
    // its own; a benchmark compares both).
    void SetSceneResolution(SceneResolution resolution);
    // The scene's size in its pixels: the control's size, or its 96-dpi size
    // (each side at least 1) when it is drawn at 96 dpi on a scaled desktop.
    QSize SceneSize() const;
    // A point of the control (device pixels) in the scene's pixels.
    QPointF ToScene(QPointF client) const;

    // Whether GLEW initialised in this control's context (after the first
    // SetUpGL), and GLEW's error text when it did not.
    bool GlewReady() const { return m_glewReady; }
    const std::string& GlewError() const { return m_glewError; }

protected:
    virtual void SetUpGL() = 0;
    virtual void PaintGL() = 0;
    virtual void PaintOverGL();
    virtual void ResizeGL(int width, int height);
    virtual void FreeGL();

    // The framebuffer PaintGL draws into: the widget's, or the scene's own
    // when it is drawn at another size.
    unsigned SceneFramebuffer() const;

    // Makes the context current, runs FreeGL and releases the context; once per
    // SetUpGL.
    void ReleaseGL();

private:
    void initializeGL() final;
    void paintGL() final;
    void resizeGL(int width, int height) final;
    // The control's size in device pixels.
    QSize DeviceSize() const;
    // The scene's own framebuffer when the scene has another size than the
    // control, made (again) for its size; null when it draws straight in.
    QOpenGLFramebufferObject* SceneTarget();

    SceneResolution m_sceneResolution = SceneResolution::Device;
    std::unique_ptr<QOpenGLFramebufferObject> m_sceneTarget;
    QSize m_resizedFor; // the scene size ResizeGL last heard of
    bool m_glSetUp = false;
    bool m_glewReady = false;
    std::string m_glewError;
};
