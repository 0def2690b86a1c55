// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "about/shader_ctrl.h"

#include "about/font_bitmaps.h"
#include "effects/shader_renderer.h"
#include "platform/api/app_folders.h"
#include "platform/desktop/desktop.h"
#include "platform/api/dialog.h"
#include "platform/api/paths.h"
#include "platform/api/ui_scale.h"

#include <QMetaObject>
#include <cstring>

CShaderCtrl::CShaderCtrl(const ShaderSet& first, Features features, QWidget* parent)
    : CGLCtrl(parent), m_features(features), m_set(first)
{
    // Each pixel runs the whole shader: at the desktop's scale the picture is
    // drawn at 96 dpi and scaled up, so a frame costs what it costs at 96 dpi.
    SetSceneResolution(SceneResolution::At96Dpi);
}

CShaderCtrl::~CShaderCtrl()
{
    ReleaseGL();
}

void CShaderCtrl::PreSubclassWindow()
{
    // Without this call the control never gets a timer, so iTime stays at 0 and nothing animates.
    m_fTime = 0;
    m_timers.SetTimer(kTimerId, kTimerMs);
}

bool CShaderCtrl::event(QEvent* event)
{
    if (event->type() == platform::WindowTimerEvent::EventType()) {
        // Time grows by the fixed step each tick, not by the clock: 100 ticks give 1.6 seconds of
        // iTime.
        m_fTime += kTimeStep;
        update();
        return true;
    }
    return CGLCtrl::event(event);
}

void CShaderCtrl::Report(const QString& text)
{
    // The text is captured by value, since the box opens after this call has returned.
    QMetaObject::invokeMethod(
        this, [this, text] { platform::MessageBox(this, text, QString(), platform::MB_OK); },
        Qt::QueuedConnection);
}

std::string CShaderCtrl::ShaderPath(const char* file) const
{
    return platform::InDataDir(QStringLiteral("shaders/") + QString::fromUtf8(file)).toStdString();
}

bool CShaderCtrl::LoadProgram(const char* vertexFile, const char* fragmentFile)
{
    // On failure the old program and its uniform locations stay together; locations are read only
    // from a program that loaded.
    if (!about::LoadProgram(m_program, ShaderPath(vertexFile), ShaderPath(fragmentFile),
                            m_features.attributes))
        return false;
    m_uniforms = about::ShaderUniforms::Of(m_program);
    return true;
}

bool CShaderCtrl::LoadTexture(const char* fileName)
{
    return about::LoadTexture(
        m_texture, platform::InDataDir(QStringLiteral("assets/") + QString::fromUtf8(fileName)));
}

void CShaderCtrl::SetUpGL()
{
    // Without GLEW the timer is stopped and m_bGlReady stays false, so PaintGL and PaintOverGL
    // draw nothing.
    m_bGlReady = GlewReady();
    if (!m_bGlReady) {
        Report(QStringLiteral("GLEW init failed: ") + QString::fromStdString(GlewError()));
        m_timers.KillTimer(kTimerId);
        return;
    }
    Initialise();
}

void CShaderCtrl::Initialise()
{
    // A failure here leaves m_bGlReady true, so a later SwitchTo can still load a working set.
    if (!LoadProgram(m_set.vertex, m_set.fragment)) {
        Report(QStringLiteral("Failed to load shaders"));
        return;
    }
    if (m_set.texture && !LoadTexture(m_set.texture)) {
        Report(QStringLiteral("Failed to load texture: ") + QString::fromUtf8(m_set.texture));
        return;
    }
    glClearColor(0, 0, 0, 1);
    if (m_features.clickText)
        MakeFontLists();
}

void CShaderCtrl::MakeFontLists()
{
    // glGenLists gives 0 when it can't allocate. The 256 lists, one per byte value, let
    // glCallLists turn each character code into list base + code.
    m_nFontBase = glGenLists(kFontLists);
    if (m_nFontBase == 0) {
        Report(QStringLiteral("Failed to generate font display lists."));
        return;
    }
    QFont font = platform::ScaledFont(platform::WindowsFontFromHeight(QStringLiteral("Consolas"), -12, 400));
    font.setStyleStrategy(QFont::PreferAntialias);
    if (about::UseFontBitmaps(font, 0, kFontLists, m_nFontBase))
        m_bFontReady = 1;
    else
        Report(QStringLiteral("wglUseFontBitmaps failed"));
}

void CShaderCtrl::SwitchTo(const ShaderSet& set)
{
    // The set is stored even before GL is ready, so Initialise loads the last one clicked.
    m_set = set;
    if (!m_bGlReady)
        return;
    // Outside a paint, the context must be made current before any GL call.
    makeCurrent();
    if (!LoadProgram(set.vertex, set.fragment))
        Report(QStringLiteral("Failed to load shaders"));
    // The texture is tried even when the program failed, and each failure is reported on its own.
    if (set.texture && !LoadTexture(set.texture))
        Report(QStringLiteral("Failed to load texture: ") + QString::fromUtf8(set.texture));
    update();
    doneCurrent();
}

void CShaderCtrl::FreeGL()
{
    about::DeleteProgram(m_program);
    about::DeleteTexture(m_texture);
    m_uniforms = {};
    // Every handle goes back to 0, so a later SetUpGL starts afresh and a second FreeGL deletes no
    // list.
    if (m_nFontBase != 0)
        glDeleteLists(m_nFontBase, kFontLists);
    m_nFontBase = 0;
    m_bFontReady = 0;
    m_bGlReady = false;
}

void CShaderCtrl::FeedUniforms()
{
    if (m_uniforms.time >= 0)
        glUniform1f(m_uniforms.time, m_fTime);
    const QSize scene = SceneSize();
    about::SetResolution(m_uniforms, scene.width(), scene.height());
    // The texture is bound to unit 0 and the sampler is set to match; without a texture or
    // sampler, nothing is bound.
    if (m_texture != 0 && m_uniforms.channel0 >= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glUniform1i(m_uniforms.channel0, 0);
    }
}

void CShaderCtrl::PaintGL()
{
    if (!m_bGlReady)
        return;
    const QSize scene = SceneSize();
    // The viewport is the scene's 96-dpi size, not the widget's.
    glViewport(0, 0, scene.width(), scene.height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_program != 0) {
        glUseProgram(m_program);
        FeedUniforms();
        DrawQuad();
        // These are unbound afterwards, so PaintOverGL's fixed-function text runs with no program
        // or texture.
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
    }
}

void CShaderCtrl::PaintOverGL()
{
    if (m_bGlReady && m_bFontReady)
        DrawClickText();
}

void CShaderCtrl::DrawQuad() const
{
    // With no buffer bound, the pointers are addresses in the quad's client memory. Attribute 1
    // reads 2 floats starting 2 floats into each vertex.
    glBindBuffer(GL_ARRAY_BUFFER, 0); // client-side arrays
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kFullScreenQuadStride, kFullScreenQuad.data());
    if (m_features.attributes != about::QuadAttributes::Position) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFullScreenQuadStride, kFullScreenQuad.data() + 2);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
}

void CShaderCtrl::DrawClickText() const
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Coordinates are the widget's pixels with the origin at the bottom left, so height - 200
    // lands 200 scaled pixels below the top.
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Depth test is off so the picture can't hide the text; it is switched back on at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.7f, 0.7f, 0.7f);
    // Below the viewport (a control under 200 pixels) the position is invalid
    // and the lists draw nothing.
    glRasterPos2i(platform::Scaled(kTextLeft), height() - platform::Scaled(kTextRaise));
    glListBase(m_nFontBase);
    glCallLists(static_cast<GLsizei>(std::strlen(kClickText)), GL_UNSIGNED_BYTE, kClickText);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}
