// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "effects/shader_renderer3.h"

#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"

namespace {

// The noise volume is 32 cubed single-byte texels, so its file needs at least 32768 bytes.
constexpr int kNoiseSide = 32;
constexpr qsizetype kNoiseBytes = kNoiseSide * kNoiseSide * kNoiseSide;

} // namespace

// Needs the image program and the context, so it runs after Create. It frees the previous buffer
// pass and inputs first, which makes calling it again for a new effect possible.
bool CShaderRenderer3::LoadBufferA(const std::string& name)
{
    if (!m_program || !m_context.MakeCurrent())
        return false;
    ReleasePass(m_bufferA);
    for (unsigned& input : m_inputs)
        ReleaseTexture(input);
    m_bufferA.program = BuildBufferProgram(ShaderPath(name, ".frag"), {});
    if (!m_bufferA.program || !CreatePass(m_bufferA, 1))
        return false;
    // Extra texture names beyond the input slots are ignored; slots without a name stay 0.
    const std::size_t count = std::min(m_textureNames.size(), m_inputs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = m_strAssetsDir + m_textureNames[i];
        // Only input 0 can be the noise volume (when m_b3DNoise is set); every other input is a 2D
        // texture from the assets folder.
        const bool loaded =
            i == 0 && m_b3DNoise ? Load3DNoise(m_inputs[i], path) : LoadTexture(m_inputs[i], path);
        // Inputs loaded before the failing one stay until the next LoadBufferA or DeleteGlObjects
        // frees them.
        if (!loaded) {
            PostSilentError();
            return false;
        }
    }
    return true;
}

bool CShaderRenderer3::Load3DNoise(unsigned& texture, const std::string& path)
{
    const platform::FileRead file = platform::ReadRunTimeFile(
        platform::paths::FromData(QString::fromStdString(path)), platform::FileKind::NoiseVolume);
    if (file.bytes.size() < kNoiseBytes)
        return false; // a longer file passes: only its first bytes are used
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    // Texels are tightly packed bytes, and rows are kNoiseSide long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, kNoiseSide, kNoiseSide, kNoiseSide, 0, GL_RED, GL_UNSIGNED_BYTE,
                 file.bytes.constData());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glBindTexture(GL_TEXTURE_3D, 0);
    return true;
}

void CShaderRenderer3::Render(platform::Surface& target, const platform::Surface* source)
{
    // A function static: the clock starts at the first Render of any CShaderRenderer3 and is
    // shared by all of them.
    static const std::int64_t start = TickCount();
    if (!source || !m_program || !m_bufferA.Ready() || !BeginFrame(source, true))
        return;
    const float seconds = SecondsSince(start);
    const auto mouseX = static_cast<float>(m_ptMouse.x());
    const auto mouseY = static_cast<float>(m_ptMouse.y());

    const unsigned a = m_bufferA.program;
    BeginPass(m_bufferA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Units 0 to 2 carry the three inputs; unit 0 is sampled as a volume when it holds the noise.
    BindSampler(a, "iChannel0", 0, m_b3DNoise ? Sampler::Volume : Sampler::Flat, m_inputs[0]);
    BindSampler(a, "iChannel1", 1, Sampler::Flat, m_inputs[1]);
    BindSampler(a, "iChannel2", 2, Sampler::Flat, m_inputs[2]);
    SetFloat(a, "iTime", seconds);
    SetResolution(a, m_width, m_height);
    SetVec2(a, "iMouse", mouseX, mouseY);
    DrawQuad(false);
    EndPass(m_bufferA);

    // The image pass sees buffer A's newest output as its first channel and the source picture as
    // its second.
    DrawImagePass(target, seconds, {m_bufferA.Latest(), m_sourceTexture}, m_ptMouse);
}

// Deletes this renderer's own objects before the base ones, as the base's contract asks.
void CShaderRenderer3::DeleteGlObjects()
{
    ReleasePass(m_bufferA);
    for (unsigned& input : m_inputs)
        ReleaseTexture(input);
    CShaderRenderer::DeleteGlObjects();
}
