// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "tests/effects/buffer_shader_fixture.h"

#include "platform/api/paths.h"

#include <QDir>
#include <QFile>
#include <cassert>
#include <vector>

namespace lmd::test {

// Binds the texture, asks for the size of level 0, reads that whole level as RGBA floats and
// returns the four floats at (x, y); x and y must lie inside that size. The context stays current
// only while `current` lives.
std::array<float, 4> ReadTexel(platform::GlContext& context, unsigned texture, int x, int y)
{
    const platform::GlCurrent current(context);
    // -1 in every channel marks a read that never happened: no current context, or texture 0.
    std::array<float, 4> texel{-1, -1, -1, -1};
    if (!current || !texture)
        return texel;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<float> all(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, all.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Row-major from the first row that glGetTexImage returns (texture row 0), four floats per
    // texel, so (1, 2) on a 4-wide texture starts at float (2 * 4 + 1) * 4 = 36.
    const auto at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    for (std::size_t i = 0; i < 4; ++i)
        texel[i] = all[at + i];
    return texel;
}

// The common shader's path is resolved before the override is set, because afterwards InExeDir
// would point into the empty temporary folder. Write and Save need the three subfolders made here.
ProgramFolder::ProgramFolder()
{
    const QString common = platform::paths::InExeDir(QStringLiteral("shaders/shader_common.vert"));
    QDir(m_dir.path()).mkpath(QStringLiteral("shaders"));
    QDir(m_dir.path()).mkpath(QStringLiteral("_misc"));
    QDir(m_dir.path()).mkpath(QStringLiteral("assets"));
    const bool copied = QFile::copy(common, m_dir.filePath(QStringLiteral("shaders/shader_common.vert")));
    // With NDEBUG the assert vanishes; the cast keeps the flag used so no warning appears.
    assert(copied);
    (void)copied;
    platform::paths::SetExeDirOverride(m_dir.path());
}

// An empty path clears the override; the QTemporaryDir member is destroyed after this body runs.
ProgramFolder::~ProgramFolder()
{
    platform::paths::SetExeDirOverride(QString());
}

// Truncate replaces any earlier text; the parent folder must already exist.
void ProgramFolder::Write(const QString& relativePath, const std::string& text) const
{
    QFile file(m_dir.filePath(relativePath));
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    assert(opened);
    (void)opened;
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void ProgramFolder::Save(const QString& relativePath, const QImage& picture) const
{
    const bool saved = picture.save(m_dir.filePath(relativePath));
    assert(saved);
    (void)saved;
}

// A file that is not there is not an error; the result is ignored.
void ProgramFolder::Remove(const QString& relativePath) const
{
    QFile::remove(m_dir.filePath(relativePath));
}

QImage SolidPicture(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    return picture;
}

// Every box reports OK, so the code under test always takes its confirm path, after whileOpen has
// run as if during the box's loop.
int ModalDesktop::MessageBox(QWidget*, const QString& text, const QString&, unsigned)
{
    texts.push_back(text);
    if (whileOpen)
        whileOpen();
    return platform::IDOK;
}

// The raw pointer is taken before ownership moves to the platform; the earlier actions are kept so
// they can be put back.
ScopedModalDesktop::ScopedModalDesktop()
{
    auto desktop = std::make_unique<ModalDesktop>();
    m_desktop = desktop.get();
    m_previous = platform::SetDesktopActions(std::move(desktop));
}

// Putting the earlier actions back destroys the ModalDesktop that SetDesktopActions hands back, so
// m_desktop must not be used after this.
ScopedModalDesktop::~ScopedModalDesktop()
{
    platform::SetDesktopActions(std::move(m_previous));
}

} // namespace lmd::test
