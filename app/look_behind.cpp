#include "app/look_behind.h"

#include <algorithm>
#include <utility>

LookBehind::LookBehind(Hooks hooks) : m_hooks(std::move(hooks)) {}

std::optional<platform::Surface> LookBehind::Look()
{
    if (m_bLooking) {
        m_bLookDue = true;
        return std::nullopt;
    }
    const std::vector<WindowInfo> before = m_hooks.windowsUnder(true);
    m_bLooking = true;
    std::optional<platform::Surface> behind = m_hooks.look();
    m_bLooking = false;
    // A look asked for meanwhile comes next, whatever this one saw.
    if (std::exchange(m_bLookDue, false))
        m_hooks.askForLook();
    if (!behind) {
        m_nChecksBeforeRetry = std::clamp(2 * m_nChecksBeforeRetry, 1, kMaxChecksBeforeRetry);
        m_nChecksToRetry = m_nChecksBeforeRetry;
        return std::nullopt;
    }
    // The windows as the picture shows them: as they stood before it and
    // after it. Where they changed meanwhile the picture may show either, and
    // the next check looks again.
    m_record = m_hooks.windowsUnder(true);
    m_nChecksBeforeRetry = RecapturesFor(before, m_record, true) > 0 ? 1 : 0;
    m_nChecksToRetry = m_nChecksBeforeRetry;
    return behind;
}

void LookBehind::Check()
{
    if (m_nChecksBeforeRetry > 0) {
        if (--m_nChecksToRetry <= 0) {
            m_nChecksToRetry = m_nChecksBeforeRetry;
            m_hooks.askForLook();
        }
        return;
    }
    std::vector<WindowInfo> current = m_hooks.windowsUnder(true);
    // The first look after a drag or at the start only records. Otherwise the
    // record stays the windows as the face shows them: a look is asked for at
    // every check until one has taken them as they are.
    if (m_record.empty())
        m_record = std::move(current);
    else if (RecapturesFor(m_record, current, true) > 0)
        m_hooks.askForLook();
}

void LookBehind::CheckManually()
{
    std::vector<WindowInfo> current = m_hooks.windowsUnder(false);
    for (int n = RecapturesFor(m_record, current, false); n > 0; --n)
        m_hooks.askForLook();
    m_record = std::move(current);
}

void LookBehind::FoundAt(QPoint place)
{
    if (!m_place || *m_place == place)
        return;
    m_place = place;
    m_hooks.askForLook();
}
