// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "about/spectral_ctrl.h"

#include "effects/geometry/shader_program.h"
#include "platform/api/app_folders.h"
#include "platform/desktop/desktop.h"
#include "platform/api/paths.h"

#include <GL/freeglut.h>
#include <QGuiApplication>
#include <charconv>
#include <cstring>

namespace about {

// from_chars in fixed format reads only the leading number and stops at the first character that
// cannot belong to it. "4.5 (Compatibility Profile)" reads as 4.5 and passes, "2.0 Mesa" reads as
// 2.0 and fails, and a string with no leading digit fails.
bool SupportsGl21(const char* version)
{
    if (version == nullptr)
        return false;
    double number = 0.0;
    const char* const end = version + std::strlen(version);
    if (std::from_chars(version, end, number, std::chars_format::fixed).ec != std::errc())
        return false;
    return number >= 2.1;
}

} // namespace about

namespace {

double g_zoom = 1.0; // never reset: it outlives every opening of the dialog

constexpr float kModelDistance = 200.0f;

// A new buffer name is generated on each call. Unbinding afterwards leaves no buffer bound to
// target for the code that follows.
template <typename T> void FillBuffer(GLenum target, unsigned& buffer, const std::vector<T>& data)
{
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(target, 0);
}

// The file path lies under the data directory, with folder and file taken as Latin-1.
std::string InFolder(const char* folder, const char* file)
{
    return platform::InDataDir(QString::fromLatin1(folder) + u'/' + QString::fromLatin1(file))
        .toStdString();
}

} // namespace

const char* const CSpectralCtrl::kOldGlMessage =
    QT_TRANSLATE_NOOP("CSpectralCtrl", "OpenGL Version 2.1 以降に対応したビデオカードが必要です");
const char* const CSpectralCtrl::kGlewMessage =
    QT_TRANSLATE_NOOP("CSpectralCtrl", "GLEW の初期化に失敗しました");
const QString CSpectralCtrl::kMessageCaption = QStringLiteral("ggInit");

CSpectralCtrl::CSpectralCtrl(QWidget* parent)
    : CTrackballCtrl(g_zoom, parent), m_sky(about::MakeRoomBox(kSkyHalf))
{
}

CSpectralCtrl::~CSpectralCtrl()
{
    ReleaseGL();
}

double CSpectralCtrl::ZoomFactor()
{
    return g_zoom;
}

// The version is checked before GLEW, so an old driver reports the version message rather than the
// GLEW one. Only one message is shown either way.
bool CSpectralCtrl::CheckGl()
{
    // Set-up may run inside a paint: the box then waits for the paint to return.
    const platform::PaintInProgress paint;
    // glGetString returns const GLubyte*, hence the cast to the char string SupportsGl21 reads.
    if (!about::SupportsGl21(reinterpret_cast<const char*>(glGetString(GL_VERSION)))) {
        platform::MessageBox(nullptr, QCoreApplication::translate("CSpectralCtrl", kOldGlMessage),
                             kMessageCaption, platform::MB_OK);
        return false;
    }
    if (!GlewReady()) {
        platform::MessageBox(nullptr, QCoreApplication::translate("CSpectralCtrl", kGlewMessage),
                             kMessageCaption, platform::MB_OK);
        return false;
    }
    return true;
}

void CSpectralCtrl::SetUpGL()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // m_bReady gates PaintGL, DrawModel's use and FreeGL. When it is false, nothing below is
    // created.
    m_bReady = CheckGl();
    if (m_bReady) {
        LoadModel();
        // Both texture names are created here and filled by UploadRoom: the 2D strip for the room
        // and the cube map for the model.
        glGenTextures(1, &m_strip);
        glGenTextures(1, &m_cubeMap);
        about::UploadRoom(m_strip, m_cubeMap, kFaceSide, "room3", GL_CLAMP_TO_EDGE);
        m_replaceProgram = BuildShaderProgram(InFolder("shaders", "replace.vert").c_str(),
                                              InFolder("shaders", "replace.frag").c_str());
        m_refractProgram = BuildShaderProgram(InFolder("shaders", "refract.vert").c_str(),
                                              InFolder("shaders", "refract.frag").c_str());
        // A failed build leaves a program of 0. Its location stays -1, so PaintGL skips the
        // glUniform1i call.
        m_textureLocation = m_replaceProgram ? glGetUniformLocation(m_replaceProgram, "texture") : -1;
        m_cubeMapLocation = m_refractProgram ? glGetUniformLocation(m_refractProgram, "cubemap") : -1;
        glClearColor(0.3f, 0.3f, 1.0f, 0.0f);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    QGuiApplication::restoreOverrideCursor();
}

void CSpectralCtrl::LoadModel()
{
    // A fresh mesh: a model that cannot be read leaves it empty (the torus).
    m_model = ObjMesh{};
    LoadObjModel(InFolder("assets", m_modelName.constData()), m_model);
    if (m_model.FaceCount() == 0)
        return;
    // A model with no faces uploads no buffers, and DrawModel draws the torus instead.
    FillBuffer(GL_ARRAY_BUFFER, m_positionBuffer, m_model.positions);
    FillBuffer(GL_ARRAY_BUFFER, m_normalBuffer, m_model.normals);
    // faces is drawn as a flat list of 32-bit indices, three per triangle, so faces.size() is the
    // index count.
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer, m_model.faces);
}

void CSpectralCtrl::ResizeGL(int width, int height)
{
    SetTrackballRegion();
    // A near plane of 100 and a far plane of 500 hold the whole room. A box of half size 250
    // reaches at most about 433 units from its centre along a corner.
    about::SetRoomProjection(width, height, 100.0, 500.0);
}

void CSpectralCtrl::PaintGL()
{
    // Before set-up succeeds, only the palette's window colour is cleared in, so the control
    // matches the page around it.
    if (!m_bReady) {
        // Nothing of the scene: the page's own ground.
        const QColor ground = palette().color(QPalette::Window);
        glClearColor(ground.redF(), ground.greenF(), ground.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The room.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_strip);
    glUseProgram(m_replaceProgram);
    if (m_textureLocation >= 0)
        glUniform1i(m_textureLocation, 0);
    glPushMatrix();
    // The room is turned by the room trackball alone; the model gets its own trackball below.
    glMultMatrixf(RoomTrackball().GetMatrix().data());
    about::DrawRoomBox(m_sky);
    glPopMatrix();

    // The model, seeing the room turned as it is.
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeMap);
    glUseProgram(m_refractProgram);
    if (m_cubeMapLocation >= 0)
        glUniform1i(m_cubeMapLocation, 0);
    glMatrixMode(GL_TEXTURE);
    // The texture matrix takes the transpose of the room's matrix. For a pure rotation the
    // transpose is the inverse, which lets the cube-map lookups follow the room's turn.
    glLoadTransposeMatrixf(RoomTrackball().GetMatrix().data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0, 0, -kModelDistance);
    glMultMatrixf(ObjectTrackball().GetMatrix().data());
    const auto zoom = static_cast<GLfloat>(Zoom());
    // The zoom scales the model only, never the room.
    glScalef(zoom, zoom, zoom);
    DrawModel();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    // The texture matrix is reset, so later drawing is not affected by the room's turn.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The fallback is a solid torus with inner radius 10 and outer radius 40.
void CSpectralCtrl::DrawModel() const
{
    if (m_model.FaceCount() == 0) {
        glutSolidTorus(10.0, 40.0, 30, 36);
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m_normalBuffer);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_model.faces.size()), GL_UNSIGNED_INT, nullptr);
    // Buffers are unbound and client states disabled, so later drawing, such as glut's torus,
    // starts from default array state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CSpectralCtrl::FreeGL()
{
    if (!m_bReady)
        return; // nothing was made
    glUseProgram(0);
    for (unsigned* const program : {&m_replaceProgram, &m_refractProgram}) {
        if (*program)
            glDeleteProgram(*program);
        *program = 0;
    }
    for (unsigned* const buffer : {&m_positionBuffer, &m_normalBuffer, &m_indexBuffer}) {
        if (*buffer)
            glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
    // Both textures are deleted without a check, because a ready control always generated both.
    glDeleteTextures(1, &m_strip);
    glDeleteTextures(1, &m_cubeMap);
    m_strip = m_cubeMap = 0;
    m_bReady = false;
}
