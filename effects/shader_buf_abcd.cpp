// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "effects/shader_buf_abcd.h"

#include "platform/desktop/desktop.h"

bool CShaderBufABCD::LoadBuffers(const std::string& nameA, const std::string& nameB, const std::string& nameC,
                                 const std::string& nameD)
{
    // Needs the image program from Create and a current context. The four old passes are released
    // first, so a reload that fails leaves none of them ready, and Render then draws nothing.
    if (!m_program || !m_context.MakeCurrent())
        return false;
    for (BufferPass* pass : {&m_bufferA, &m_bufferB, &m_bufferC, &m_bufferD})
        ReleasePass(*pass);
    const std::string pathA = ShaderPath(nameA, ".frag");
    // Only pass A's file is checked before all four passes are built.
    return PassFilesExist(pathA) && BuildPasses({{m_bufferA, pathA, 1},
                                                 {m_bufferB, ShaderPath(nameB, ".frag"), 2},
                                                 {m_bufferC, ShaderPath(nameC, ".frag"), 2},
                                                 {m_bufferD, ShaderPath(nameD, ".frag"), 2}});
}

// While Alt is held, the first held frame copies the mouse position into the click point. On
// release the click point is negated once and the mouse position returns to the origin; for
// example, a click at (40, 30) becomes (-40, -30).
void CShaderBufABCD::LatchAltClick()
{
    if (platform::IsKeyDown(platform::Key::Alt)) {
        if (!m_bAltLatch)
            m_ptClick = m_ptMouse;
        m_bAltLatch = true;
        return;
    }
    if (m_bAltLatch)
        m_ptClick = -m_ptClick;
    m_bAltLatch = false;
    m_ptMouse = QPoint();
}

void CShaderBufABCD::SetPassUniforms(unsigned program, float seconds) const
{
    SetFloat(program, "iTime", seconds);
    SetResolution(program, m_width, m_height);
    SetInt(program, "iFrame", m_nFrame);
    SetVec4(program, "iMouse", static_cast<float>(m_ptMouse.x()), static_cast<float>(m_ptMouse.y()),
            static_cast<float>(m_ptClick.x()), static_cast<float>(m_ptClick.y()));
}

void CShaderBufABCD::Render(platform::Surface& target, const platform::Surface* source)
{
    // Function-local static: the clock starts at the first Render of any CShaderBufABCD, and every
    // instance shares it.
    static const std::int64_t start = TickCount();
    if (!source || !m_program || !m_bufferA.Ready() || !m_bufferB.Ready() || !m_bufferC.Ready() ||
        !m_bufferD.Ready() || !BeginFrame(source, true))
        return;
    const float seconds = SecondsSince(start);
    LatchAltClick();

    // Pass order matters. A reads C's older frame, B and D read the A just drawn, and C reads the
    // B just drawn. B, C and D also read their own latest frame, and the image pass shows D.
    BeginPass(m_bufferA);
    BindSampler(m_bufferA.program, "iChannel0", 0, Sampler::Flat, m_bufferC.Older());
    SetPassUniforms(m_bufferA.program, seconds);
    DrawQuad(false);
    EndPass(m_bufferA);

    BeginPass(m_bufferB);
    BindSampler(m_bufferB.program, "iChannel0", 0, Sampler::Flat, m_bufferA.Latest());
    BindSampler(m_bufferB.program, "iChannel1", 1, Sampler::Flat, m_bufferB.Latest());
    BindSampler(m_bufferB.program, "iChannel3", 3, Sampler::Flat, m_fileTexture);
    SetPassUniforms(m_bufferB.program, seconds);
    DrawQuad(false);
    EndPass(m_bufferB);

    BeginPass(m_bufferC);
    BindSampler(m_bufferC.program, "iChannel0", 0, Sampler::Flat, m_bufferB.Latest());
    BindSampler(m_bufferC.program, "iChannel1", 1, Sampler::Flat, m_bufferC.Latest());
    SetPassUniforms(m_bufferC.program, seconds);
    DrawQuad(false);
    EndPass(m_bufferC);

    BeginPass(m_bufferD);
    BindSampler(m_bufferD.program, "iChannel0", 0, Sampler::Flat, m_bufferA.Latest());
    BindSampler(m_bufferD.program, "iChannel1", 1, Sampler::Flat, m_bufferD.Latest());
    SetPassUniforms(m_bufferD.program, seconds);
    DrawQuad(false);
    EndPass(m_bufferD);

    DrawImagePass(target, seconds, {m_bufferD.Latest()});
}

// The passes are released before the base objects; like the base objects, they need the context
// current.
void CShaderBufABCD::DeleteGlObjects()
{
    for (BufferPass* pass : {&m_bufferA, &m_bufferB, &m_bufferC, &m_bufferD})
        ReleasePass(*pass);
    CShaderRenderer::DeleteGlObjects();
}
