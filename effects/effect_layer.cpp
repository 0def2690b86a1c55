/*
 * Runs one layer of an effect stack. The layer binds to a source surface or to the layer below it,
 * keeps captured pixel copies of the source, and on each Render picks the effect's family to drive
 * a shader renderer, a CPU routine or an OpenGL scene that draws into m_dcOutput. Setters mark the
 * layer stale, and SetEffect also arms a one-shot set-up flag that whichever renderer runs next
 * takes through TakeSetup. With skip-unchanged on, still effects are redrawn only when stale, and
 * a Copy layer hands its source on instead of copying it, which delays the pixel capture. Bind has
 * to run before Render.
 */
#include "effects/effect_layer.h"

#include "effects/image_path_list.h"
#include "platform/api/crt.h"

#include <algorithm>

namespace {

// Converts Qt text from the settings into the UTF-8 std::string that the renderer setters take.
std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Copies a string_view from the effect table into an owned string for the renderer calls.
std::string Name(std::string_view name)
{
    return std::string(name);
}

} // namespace

// Only stores the size. Nothing is bound or allocated until one of the Create overloads runs.
CEffectLayer::CEffectLayer(int width, int height) : m_nWidth(width), m_nHeight(height)
{
}

CEffectLayer::~CEffectLayer() = default;

// Binds directly to a surface, with no layer below.
void CEffectLayer::Create(const platform::Surface* source)
{
    Bind(source, nullptr);
}

// Binds to the layer below. The source surface pointer stays null.
void CEffectLayer::Create(const CEffectLayer& below)
{
    Bind(nullptr, &below);
}

// Resets the whole layer for a new binding, so a layer can be rebound at any time. It ends stale,
// so the first Render always draws even with skip-unchanged on.
void CEffectLayer::Bind(const platform::Surface* source, const CEffectLayer* below)
{
    m_pSrcDC = source;
    m_pBelow = below;
    m_bHandsOn = false;
    m_dcOutput.Create(m_nWidth, m_nHeight);
    // m_bHandsOn was just cleared, so this captures the source now instead of deferring it.
    RecaptureSource();
    if (Source() != nullptr)
        m_dibOutput.CaptureFromDC(*Source(), m_nWidth, m_nHeight);
    m_slideShow.m_nWidth = m_nWidth;
    m_slideShow.m_nHeight = m_nHeight;
    m_fur.SetSize(m_nWidth, m_nHeight);
    m_dotGrid.m_nWidth = m_nWidth;
    m_dotGrid.m_nHeight = m_nHeight;
    m_rng.seed(crt::Seed());
    // One drop per second to start with. For example, a 40 ms frame period gives 1000 / 40 = 25
    // frames between drops.
    m_nDropPeriod = 1000 / m_nFramePeriod;
    m_nPlayInterval = 1;
    m_sizeSphere = QSize(256, 256);
    // The lens always works on a fixed 256x256 copy of the source, whatever the layer's size.
    m_dcSphere.Create(m_sizeSphere.width(), m_sizeSphere.height());
    m_bStale = true;
}

void CEffectLayer::RecaptureSource()
{
    // The output of a layer that hands on is the source: the capture waits for
    // an effect that reads the pixels.
    m_bCaptureDue = m_bHandsOn;
    if (!m_bCaptureDue)
        CaptureSource();
    // Runs whether the capture happened now or was deferred.
    SourceChanged();
}

void CEffectLayer::CaptureSource()
{
    if (Source() != nullptr)
        m_dibSource.CaptureFromDC(*Source(), m_nWidth, m_nHeight);
    // Cleared even when there is no source, so a missing source does not leave a capture pending.
    m_bCaptureDue = false;
}

void CEffectLayer::SetSkipUnchanged(bool skip)
{
    m_bSkipUnchanged = skip;
    // Staleness forces one redraw under the new mode, even for a still effect.
    m_bStale = true;
}

void CEffectLayer::SetSourceUnchanged()
{
    const EffectInfo* info = FindEffect(m_nEffect);
    // Only the shader clock family takes this hint. Every other family ignores it.
    if (info != nullptr && info->family == EffectFamily::ShaderClock)
        Use(m_shaderClock).SetSourceUnchanged();
}

QRect CEffectLayer::ChangedRect() const
{
    // An empty rect means the last Render drew nothing new, or returned before drawing. The shader
    // clock reports its own smaller region, and every other case reports the whole layer.
    if (!m_bOutputChanged)
        return {};
    const EffectInfo* info = FindEffect(m_nEffect);
    if (info != nullptr && info->family == EffectFamily::ShaderClock && m_shaderClock)
        return m_shaderClock->ChangedRect();
    return {0, 0, m_nWidth, m_nHeight};
}

void CEffectLayer::SetEffect(int code)
{
    m_nEffect = code;
    // The set-up flag is shared by all renderers. Whichever render routine runs first after this
    // consumes it through TakeSetup.
    m_bInit = true;
    m_bStale = true;
}

void CEffectLayer::SetFilter(platform::COLORREF colour, int alpha)
{
    m_crFilter = colour;
    // Out-of-range values are pinned. For example, 300 becomes 255 and -5 becomes 0.
    m_nFilterAlpha = std::clamp(alpha, 0, 255);
    m_bStale = true;
}

void CEffectLayer::SetImageList(CImagePathList* list)
{
    m_slideShow.m_pImageList = list;
    // Starting at -1 means the first RenderSlideShow increments to 0, which divides evenly by any
    // period, so a picture is drawn at once.
    m_nPlayCount = -1;
    m_bStale = true;
}

void CEffectLayer::SetPlayInterval(int seconds)
{
    // The slideshow divides by the interval: it must not be 0.
    m_nPlayInterval = std::max(seconds, 1);
    m_bStale = true;
}

void CEffectLayer::SetLensMesh(const ObjMesh* mesh)
{
    m_pLensMesh = mesh;
    // An existing lens gets the mesh now. Otherwise MetalLens passes m_pLensMesh on at its set-up.
    if (m_metal)
        m_metal->SetMesh(mesh);
    m_bStale = true;
}

void CEffectLayer::SetClockTimeSource(CShaderClock::TimeSource source)
{
    // A copy is kept so that the old-watch renderer's set-up can also receive it.
    m_clockTime = source;
    Use(m_shaderClock).SetTimeSource(std::move(source));
    m_bStale = true;
}

void CEffectLayer::SetHandColors(platform::COLORREF hour, platform::COLORREF minute,
                                 platform::COLORREF second)
{
    CShaderClock& clock = Use(m_shaderClock);
    const auto set = [](auto& rgb, platform::COLORREF c) {
        // Each 0..255 channel becomes a 0..1 float. For example, 128 becomes about 0.502.
        rgb[0] = static_cast<float>(platform::GetRValue(c)) / 255.0f;
        rgb[1] = static_cast<float>(platform::GetGValue(c)) / 255.0f;
        rgb[2] = static_cast<float>(platform::GetBValue(c)) / 255.0f;
    };
    set(clock.m_hourColor, hour);
    set(clock.m_minuteColor, minute);
    set(clock.m_secondColor, second);
    m_bStale = true;
}

bool CEffectLayer::TakeSetup()
{
    // Returns true only once per SetEffect, so each set-up runs on the first frame after the
    // effect changes.
    const bool pending = m_bInit;
    m_bInit = false;
    return pending;
}

bool CEffectLayer::HasPixels() const
{
    // A buffer qualifies only if it exists and is exactly the layer's size. Both the source and
    // output captures must qualify.
    const auto fits = [this](const CDIBSectionLite& dib) {
        return dib.GetPixels() != nullptr && dib.GetWidth() == m_nWidth && dib.GetHeight() == m_nHeight;
    };
    return fits(m_dibSource) && fits(m_dibOutput);
}

void CEffectLayer::DrawPixels()
{
    // Pushes what a CPU routine wrote into m_dibOutput onto the output surface. Draw flips the
    // bottom-up rows back.
    m_dibOutput.Draw(m_dcOutput, 0, 0);
}

bool CEffectLayer::HandsOn(const EffectInfo* info) const
{
    // Only Copy effects hand their source on, and only with skip-unchanged on.
    return m_bSkipUnchanged && info != nullptr && info->family == EffectFamily::Copy;
}

void CEffectLayer::Render(platform::Surface* target)
{
    // Cleared first so that an early return reports no change.
    m_bOutputChanged = false;
    const platform::Surface* source = Source();
    // A size mismatch between the source, the output and the layer skips the frame entirely.
    if (source == nullptr || source->Width() != m_nWidth || source->Height() != m_nHeight ||
        m_dcOutput.Width() != m_nWidth || m_dcOutput.Height() != m_nHeight)
        return;

    const EffectInfo* info = FindEffect(m_nEffect);
    const bool handsOn = HandsOn(info);
    // The layer is leaving the hand-on mode, so its output surface and the deferred capture must
    // catch up before an effect reads them.
    if (m_bHandsOn && !handsOn) {
        // The layer showed its source: its own surface starts from it, for the
        // effects that keep their output on some frames.
        m_dcOutput.BitBlt(0, 0, m_nWidth, m_nHeight, *source, 0, 0);
        if (m_bCaptureDue)
            CaptureSource();
    }
    m_bHandsOn = handsOn;
    // A code outside the table draws nothing: its output is as still as a filter's.
    const bool still = info == nullptr || IsStill(info->family);
    // For example, with skip on and a still effect that is not stale, nothing is redrawn. Any
    // setter that sets m_bStale forces exactly one redraw.
    m_bOutputKept = m_bSkipUnchanged && still && !m_bStale;
    if (!m_bOutputKept) {
        m_bStale = false;
        if (info != nullptr)
            RenderEffect(*info);
    }
    // With skip off, every frame counts as changed. With skip on, a frame counts as changed only
    // when it was drawn.
    m_bOutputChanged = !m_bSkipUnchanged || !m_bOutputKept;
    // Counts kept frames too. Drizzle, the dot grid and the lens time their work from this count.
    ++m_nFrameCount;
    if (target != nullptr)
        target->BitBlt(0, 0, m_nWidth, m_nHeight, Output(), 0, 0);
}

void CEffectLayer::RenderEffect(const EffectInfo& info)
{
    switch (info.family) {
    case EffectFamily::Copy:
        return RenderCopy();
    case EffectFamily::PixelFilter:
        return RenderPixelFilter();
    case EffectFamily::RowShift:
        return Portal();
    case EffectFamily::Shader:
        // Within the plain shader family, the date code is the only one with its own routine.
        return info.code == EFFECT_CLOCK_DATE ? RenderDate(info) : RenderShader(info);
    case EffectFamily::ExternalShader:
        return RenderExternalShader();
    case EffectFamily::ShaderBufferA:
        return RenderShaderBufferA(info);
    case EffectFamily::ShaderTextures:
        return RenderShaderTextures(info);
    case EffectFamily::ShaderClock:
        return RenderShaderClock(info);
    case EffectFamily::ShaderCube:
        return RenderShaderCube(info);
    case EffectFamily::ShaderCubeBuffer:
        return RenderShaderCubeBuffer(info);
    case EffectFamily::ShaderBufAB:
        return RenderShaderBufAB(info);
    case EffectFamily::ShaderOldWatch:
        return RenderShaderOldWatch(info);
    case EffectFamily::ShaderBufABCD:
        return RenderShaderBufABCD(info);
    case EffectFamily::Drizzle:
        return Drizzle();
    case EffectFamily::Clouds:
        return RenderClouds();
    case EffectFamily::Fire:
        return RenderFire();
    case EffectFamily::Plasma:
        return RenderPlasma();
    case EffectFamily::OpenGLScene:
        return RenderOpenGLScene();
    case EffectFamily::MetalLens:
        return MetalLens();
    case EffectFamily::SlideShow:
        return RenderSlideShow();
    case EffectFamily::Fur:
        return RenderFur();
    case EffectFamily::DotGrid:
        return RenderDotGrid();
    case EffectFamily::TextRain:
        return RenderTextRain();
    }
}

void CEffectLayer::MouseMove(QPoint point)
{
    // Pixel buffers run bottom-up. For example, with a height of 480, a point at y = 0 becomes row
    // 479.
    const int flippedY = m_nHeight - 1 - point.y();
    const EffectInfo* info = FindEffect(m_nEffect);
    if (info == nullptr)
        return;
    // Any effect that reacts to the mouse must redraw, even a still one.
    if (info->mouse != EffectMouse::None)
        m_bStale = true;
    switch (info->mouse) {
    case EffectMouse::None:
        return;
    case EffectMouse::Drop:
        // A drop needs the water created first. Its radius is 2% of the width, so a width of 640
        // gives 12.
        if (m_water.m_nWidth > 0)
            m_water.AddDrop(point.x(), flippedY, static_cast<int>(m_nWidth * 0.02), 30, m_water.m_nPage);
        return;
    case EffectMouse::Drift:
        // The clouds take the unflipped y.
        m_clouds.SetDrift(point.x(), point.y());
        return;
    case EffectMouse::ShaderPos:
        if (QPoint* mouse = ShaderMouse(info->family))
            *mouse = QPoint(point.x(), flippedY);
        return;
    }
}

QPoint* CEffectLayer::ShaderMouse(EffectFamily family)
{
    // The plain and external shader families share m_shader, so both write the same mouse point.
    // Families not listed here have no mouse point.
    switch (family) {
    case EffectFamily::Shader:
    case EffectFamily::ExternalShader:
        return &Use(m_shader).m_ptMouse;
    case EffectFamily::ShaderCube:
        return &Use(m_shaderCube).m_ptMouse;
    case EffectFamily::ShaderCubeBuffer:
        return &Use(m_shaderCube2).m_ptMouse;
    case EffectFamily::ShaderOldWatch:
        return &Use(m_shaderOldWatch).m_ptMouse;
    case EffectFamily::ShaderBufABCD:
        return &Use(m_shaderBufABCD).m_ptMouse;
    default:
        return nullptr;
    }
}

// --- Copy and CPU filters ---

void CEffectLayer::RenderCopy()
{
    // A layer that hands its source on has nothing to draw.
    if (!m_bHandsOn)
        m_dcOutput.BitBlt(0, 0, m_nWidth, m_nHeight, *Source(), 0, 0);
}

// Dispatches on the effect code rather than the family. A code not listed leaves the output
// unchanged.
void CEffectLayer::RenderPixelFilter()
{
    if (!HasPixels())
        return;
    switch (m_nEffect) {
    case EFFECT_COLOR_FILTER:
        return ColorFilter();
    case EFFECT_MONOCHROME:
        return Monochrome();
    case EFFECT_SEPIA:
        return Sepia();
    case EFFECT_FROSTED_GLASS:
        return FrostedGlass();
    case EFFECT_KERNEL_FILTER:
        return KernelFilter();
    case EFFECT_FISHEYE:
        return Fisheye();
    case EFFECT_BLOCK_MOSAIC:
        return BlockMosaic();
    default:
        return;
    }
}

// --- Shader renderers ---

template <typename Renderer, typename SetUp>
void CEffectLayer::RunRenderer(std::optional<Renderer>& member, SetUp setUp)
{
    // Set-up runs once on the first frame after SetEffect, and Render runs on every frame.
    Renderer& renderer = Use(member);
    if (TakeSetup())
        setUp(renderer);
    renderer.Render(m_dcOutput, Source());
}

void CEffectLayer::SetUpShader(CShaderRenderer& shader, const EffectInfo& info)
{
    // The torus takes its texture from the settings, and nothing is set when that texture is
    // empty. Every other shader takes the first table texture. The name is set before Create.
    if (info.code == EFFECT_FRAME_TORUS) {
        const QString texture = m_pSettings != nullptr ? m_pSettings->ExtTexture() : QString();
        if (!texture.isEmpty())
            shader.SetTextureName(Utf8(texture));
    } else if (!info.textures[0].empty()) {
        shader.SetTextureName(Name(info.textures[0]));
    }
    shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
}

void CEffectLayer::RenderShader(const EffectInfo& info)
{
    RunRenderer(m_shader, [&](CShaderRenderer& shader) { SetUpShader(shader, info); });
}

void CEffectLayer::RenderDate(const EffectInfo& info)
{
    CShaderRenderer& shader = Use(m_shader);
    if (TakeSetup())
        SetUpShader(shader, info);
    // The dial type is read on every frame, so a change reaches the date without a new set-up.
    shader.m_nMojibanType = m_pSettings != nullptr ? m_pSettings->ClockFace() : 0;
    shader.Render(m_dcOutput, Source());
}

void CEffectLayer::RenderExternalShader()
{
    // The set-up only loads a shader when the settings name one.
    RunRenderer(m_shader, [&](CShaderRenderer& shader) {
        // Without a name nothing is loaded: the renderer keeps what it last drew with.
        const QString name = m_pSettings != nullptr ? m_pSettings->ExtShader() : QString();
        if (!name.isEmpty())
            shader.Create(Source(), m_nWidth, m_nHeight, Utf8(name));
    });
}

void CEffectLayer::RenderShaderBufferA(const EffectInfo& info)
{
    // The texture is named before Create, and buffer A is loaded after it.
    RunRenderer(m_shader2, [&](CShaderRenderer2& shader) {
        if (!info.textures[0].empty())
            shader.SetTextureName(Name(info.textures[0]));
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadBufferA(Name(info.buffers[0]));
    });
}

void CEffectLayer::RenderShaderTextures(const EffectInfo& info)
{
    RunRenderer(m_shader3, [&](CShaderRenderer3& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        // Cleared so that a repeated set-up does not add the textures a second time.
        shader.m_textureNames.clear();
        for (const std::string_view texture : info.textures) {
            if (!texture.empty())
                shader.m_textureNames.emplace_back(texture);
        }
        shader.m_b3DNoise = info.noise3D;
        shader.LoadBufferA(Name(info.buffers[0]));
    });
}

void CEffectLayer::RenderShaderClock(const EffectInfo& info)
{
    RunRenderer(m_shaderClock, [&](CShaderClock& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
    });
}

void CEffectLayer::RenderShaderCube(const EffectInfo& info)
{
    RunRenderer(m_shaderCube, [&](CShaderCube& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadCubemap();
    });
}

void CEffectLayer::RenderShaderCubeBuffer(const EffectInfo& info)
{
    RunRenderer(m_shaderCube2, [&](CShaderCube2& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadCubemap();
        shader.LoadBufferA();
        shader.LoadCubeA();
    });
}

void CEffectLayer::RenderShaderBufAB(const EffectInfo& info)
{
    RunRenderer(m_shaderBufAB, [&](CShaderBufAB& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadBuffers(Name(info.buffers[0]), Name(info.buffers[1]));
    });
}

void CEffectLayer::RenderShaderOldWatch(const EffectInfo& info)
{
    RunRenderer(m_shaderOldWatch, [&](CShaderOldWatch& shader) {
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadTextures(Name(info.buffers[0]), Name(info.buffers[1]));
        shader.SetTimeSource(m_clockTime);
    });
}

void CEffectLayer::RenderShaderBufABCD(const EffectInfo& info)
{
    RunRenderer(m_shaderBufABCD, [&](CShaderBufABCD& shader) {
        if (!info.textures[0].empty())
            shader.SetTextureName(Name(info.textures[0]));
        shader.Create(Source(), m_nWidth, m_nHeight, Name(info.image));
        shader.LoadBuffers(Name(info.buffers[0]), Name(info.buffers[1]), Name(info.buffers[2]),
                           Name(info.buffers[3]));
    });
}

// --- CPU routines ---

void CEffectLayer::Drizzle()
{
    // The water is created at set-up even when the pixel buffers are not ready.
    if (TakeSetup())
        m_water.Create(m_nWidth, m_nHeight);
    if (!HasPixels())
        return;
    // Frame 0 and every multiple of the drop period are drop frames. All other frames step and
    // draw the water.
    if (m_nFrameCount % static_cast<std::uint64_t>(m_nDropPeriod) != 0) {
        m_water.Render(m_dibSource.GetPixels(), m_dibOutput.GetPixels());
        DrawPixels();
        return;
    }
    // A drop frame: a random drop falls; the water is neither stepped nor drawn.
    const int r0 = static_cast<int>(m_nWidth * 0.3);
    const auto uniform = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); };
    // The distribution's bounds are inclusive at both ends.
    const int x = uniform(0, m_nWidth);
    const int y = uniform(0, m_nHeight);
    const int radius = uniform(static_cast<int>(r0 * 0.6), r0);
    const int height = uniform(r0, static_cast<int>(m_nWidth * 0.5));
    m_water.AddDrop(x, y, radius, height, m_water.m_nPage);
    // The next drop falls 1 to 5 whole seconds later.
    m_nDropPeriod = (1000 / m_nFramePeriod) * (uniform(0, 4) + 1);
}

void CEffectLayer::RenderClouds()
{
    // Each CPU routine is created at set-up, then needs both captured buffers to run.
    if (TakeSetup())
        m_clouds.Create(m_nWidth, m_nHeight);
    if (!HasPixels())
        return;
    m_clouds.Render(m_dibOutput.GetPixels(), m_dibSource.GetPixels());
    DrawPixels();
}

void CEffectLayer::RenderFire()
{
    if (TakeSetup())
        m_fire.Create(m_nWidth, m_nHeight);
    if (!HasPixels())
        return;
    m_fire.Render(m_dibSource.GetPixels(), m_dibOutput.GetPixels());
    DrawPixels();
}

void CEffectLayer::RenderPlasma()
{
    if (TakeSetup())
        m_plasma.Create(m_nWidth, m_nHeight);
    if (!HasPixels())
        return;
    m_plasma.Render(m_dibSource.GetPixels(), m_dibOutput.GetPixels());
    DrawPixels();
}

void CEffectLayer::RenderTextRain()
{
    if (TakeSetup()) {
        // The set-up is skipped when there are no pixels, but Create still runs.
        m_textRain.Create(*Source(), m_nWidth, m_nHeight);
        // Every set-up adds one more empty line (lines are never removed).
        m_textRain.m_lines.append(QString());
        m_textRain.m_nLastLine = static_cast<int>(m_textRain.m_lines.size());
        m_textRain.StartBlock();
        const int line = m_textRain.m_nCurrentLine;
        // The cursor only moves when typing is on and the current line has a recorded position.
        if (m_textRain.m_bTyping && line >= 0 && line < static_cast<int>(m_textRain.m_linePos.size())) {
            m_textRain.m_nCursorColumn = 0;
            m_textRain.m_nCursorRow = m_textRain.m_linePos[static_cast<std::size_t>(line)].row;
        }
    }
    if (HasPixels())
        m_textRain.Render(m_dcOutput, *Source());
}

// --- Pictures and strokes ---

void CEffectLayer::RenderSlideShow()
{
    if (!HasPixels())
        return KeepOutput();
    ++m_nPlayCount;
    // For example, a 50 ms frame period and a 5 s interval give 20 * 5 = 100, so a picture is
    // drawn on play counts 0, 100, 200 and so on.
    const std::int64_t period = static_cast<std::int64_t>(1000 / m_nFramePeriod) * m_nPlayInterval;
    if (m_nPlayCount % period == 0)
        m_slideShow.DrawNext(m_dcOutput, *Source());
    else
        KeepOutput();
}

void CEffectLayer::RenderFur()
{
    // The fur is drawn straight from the source capture. Nothing is cleared first.
    if (HasPixels())
        m_fur.Draw(m_dcOutput, m_dibSource.GetPixels());
}

void CEffectLayer::RenderDotGrid()
{
    // Redraws on every fourth frame only. The surface is blacked out first, so each redraw starts
    // from a clean grid.
    if (!HasPixels() || m_nFrameCount % 4 != 0)
        return KeepOutput();
    m_dcOutput.PatBlt(0, 0, m_nWidth, m_nHeight, platform::PatOp::Blackness);
    m_dotGrid.Draw(m_dcOutput, m_dibSource.GetPixels());
}

// --- OpenGL scenes ---

COpenGLRoutine& CEffectLayer::SceneFor(int code)
{
    // Any code not listed here draws the cylinder.
    switch (code) {
    case EFFECT_TRIFORCE:
        return Use(m_triForce);
    case EFFECT_ANGEL:
        return Use(m_angel);
    default:
        return Use(m_cylinder);
    }
}

void CEffectLayer::RenderOpenGLScene()
{
    COpenGLRoutine& scene = SceneFor(m_nEffect);
    if (TakeSetup())
        scene.Create(Source(), m_nWidth, m_nHeight); // without a context it draws nothing
    scene.Render(m_dcOutput, *Source());
}

void CEffectLayer::MetalLens()
{
    CMetalSurface& metal = Use(m_metal);
    if (TakeSetup()) {
        // The mesh is given before Create.
        metal.SetMesh(m_pLensMesh);
        metal.Create(Source(), m_nWidth, m_nHeight);
    }
    // The lens is drawn on even frames only; the output keeps its picture between.
    if (m_nFrameCount % 2 != 0)
        return KeepOutput();
    // The source is shrunk or stretched to 256x256, captured into pixels and loaded as the sphere
    // map before the scene is drawn.
    m_dcSphere.StretchBlt(0, 0, m_sizeSphere.width(), m_sizeSphere.height(), *Source(), 0, 0, m_nWidth,
                          m_nHeight);
    m_dibSphere.CaptureFromDC(m_dcSphere, m_sizeSphere.width(), m_sizeSphere.height());
    metal.LoadSphereMap(m_dibSphere);
    metal.DrawScene();
    const platform::Surface& picture = metal.Picture();
    // Copies the picture at its own size, which can differ from the layer's.
    m_dcOutput.BitBlt(0, 0, picture.Width(), picture.Height(), picture, 0, 0);
}
