/*
 * Draws a slowly fading cloud of particles that drift through a flow field. Each frame darkens the
 * canvas by m_fade's alpha. Then, under a transform centred on the canvas and rotated by kTurn, it
 * draws every particle as a 1 by 1 rectangle, moves it with FlowStep, and appends or drops
 * particles to keep the count near m_limit. Keys and clicks change m_radCoef or m_fade and then
 * call setup, which empties the list and schedules one black clear.
 */
#include "demos/apps/arithmetic_owl.h"

#include "demos/apps/flow_field.h"
#include "platform/api/crt.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int kKeyReset = 'r';
constexpr int kKeyFade = 't';
constexpr int kDefaultRadCoef = 8;
constexpr int kBorn = 20;  // particles appended per frame below the limit
constexpr int kDying = 10; // oldest particles removed per frame above it
constexpr float kTurn = 0.7853982f;
constexpr float kFlowDivisor = 120;
constexpr float kTwoPi = 6.2831855f;
constexpr std::uint32_t kTextColour = 0xFF808080;

float Unit()
{
    return static_cast<float>(crt::rand()) / crt::RAND_MAX_VALUE;
}

} // namespace

void gaArithmeticOwl::setup()
{
    // The next draw fills the canvas black once and turns the automatic background off, so later
    // frames paint over what is already there.
    m_clearNext = true;
    m_particles.clear();
    crt::srand(static_cast<unsigned>(std::time(nullptr)));
}

void gaArithmeticOwl::draw()
{
    if (m_clearNext) {
        gaSetColor(0xFF000000);
        gaDrawRectangle(0, 0, static_cast<float>(canvasWidth), static_cast<float>(canvasHeight));
        m_clearNext = false;
        core().autoBackground = false;
    }
    // Black with m_fade as alpha: at 0 nothing dims, and at a small value such as 1 earlier trails
    // dim slightly each frame.
    gaSetColor(static_cast<std::uint32_t>(m_fade) << 24);
    gaDrawRectangle(0, 0, static_cast<float>(canvasWidth), static_cast<float>(canvasHeight));

    gaPushTransform();
    gaTranslateTransform(static_cast<float>(canvasWidth / 2), static_cast<float>(canvasHeight / 2));
    gaRotateTransform(kTurn);
    drawAndMoveParticles();
    renewParticles();
    gaPopTransform();
    // Replaces the rotated world transform that the Transformed call left on the painter, so the
    // text stands upright.
    gaTranslate(0, 0);

    gaSetColor(kTextColour);
    gaDrawString(" Left-click to increment param, Right-click decrement it.\n radCoef = " +
                     gaToString(m_radCoef) + "      [r] reset",
                 0, 0);
}

void gaArithmeticOwl::drawAndMoveParticles()
{
    const float s = static_cast<float>(m_size) / 10;
    const int n = static_cast<int>(m_particles.size());
    for (int i = 0; i < n; ++i) {
        gaVec3f& p = m_particles[static_cast<std::size_t>(i)];
        // With m_limit 1000 and 1000 particles, the oldest (index 0) gets 1530 and the newest gets
        // 1.
        const int g = (n - i) * 6 * 255 / m_limit; // older particles are brighter
        gaSetColor(ClampByte(g / 10) << 24 | ClampByte(g) << 16 | ClampByte(g / 3) << 8 | ClampByte(g / 5));
        gaDrawRectangleTransformed(2 * s * p.x, 2 * s * p.y, 1, 1);
        FlowStep(p, ArithmeticFactor(2 * p.x + 2.5f, 2 * p.y + 2, m_radCoef), kFlowDivisor);
    }
}

void gaArithmeticOwl::renewParticles()
{
    if (static_cast<int>(m_particles.size()) > m_limit) {
        // New particles go to the back, so the front holds the oldest; a frame that removes
        // particles adds none.
        m_particles.erase(m_particles.begin(), m_particles.begin() + kDying);
        return;
    }
    for (int k = 0; k < kBorn; ++k) { // uniform on the unit sphere
        const float theta = Unit() * kTwoPi;
        const float z = Unit() * 2 - 1;
        // Keeps the point on the unit sphere: z = 0.6 gives r = 0.8.
        const float r = std::sqrt(1 - z * z);
        m_particles.push_back({std::cos(theta) * r, std::sin(theta) * r, z});
    }
}

void gaArithmeticOwl::keyPressed(int key)
{
    if (key == kKeyReset)
        m_radCoef = kDefaultRadCoef;
    else if (key == kKeyFade)
        m_fade = !m_fade;
    setup();
}

void gaArithmeticOwl::mousePressed(int x, int y, int button)
{
    gaBaseApp::mousePressed(x, y, button);
    if (button == GA_BUTTON_LEFT)
        ++m_radCoef;
    else if (button == GA_BUTTON_RIGHT)
        --m_radCoef;
    setup();
}
