#pragma once
// LookBehind: when the clock looks at the desktop behind itself, and what it
// keeps of the last look. The look itself (taking the window's pixels away,
// reading the screen) and the list of the windows under the clock come from
// outside, as do the looks asked for later (a posted message), so that this
// needs no display:
//  - one look at a time: a look asked for while one runs (the look processes
//    events, posted ones included) comes as one more look once it has ended;
//  - the overlap record: the windows under the clock as the face shows them,
//    taken before and after each look that succeeded, or by the first check
//    after the start or a drag;
//  - the timed check asks for a look when the windows under the clock differ
//    from the record; while the face may not show the record (the last look
//    failed, or the windows changed while it ran) it asks again every few
//    checks instead: at the next one, and after each failed look in a row
//    twice as many checks later, up to kMaxChecksBeforeRetry (1, 2, 4, 8), so
//    that a clock hidden under its own windows does not spend its time on
//    looks that fail;
//  - the place: a window the window manager put elsewhere than the clock put
//    it (as it maps, or later) asks for a look where it stands.
#include "app/window_list.h"
#include "platform/api/surface.h"

#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

class LookBehind
{
public:
    struct Hooks
    {
        // The desktop behind the clock, or nothing when it could not be seen
        // without the clock.
        std::function<std::optional<platform::Surface>()> look;
        // The windows under the clock now; with dropAbove (the timed check)
        // without those above the clock.
        std::function<std::vector<WindowInfo>(bool dropAbove)> windowsUnder;
        // Asks for a look later, once the events queued now are handled.
        std::function<void()> askForLook;
    };

    static constexpr int kMaxChecksBeforeRetry = 8;

    explicit LookBehind(Hooks hooks);

    // A look now, with the overlap record as it shows the windows. Nothing
    // while another look runs (this one then comes after it) or when the
    // look failed (the record stays, the checks ask again).
    std::optional<platform::Surface> Look();
    bool Looking() const { return m_bLooking; }

    // The timed overlap check (not while a look runs).
    void Check();
    // The manual check: one look for each window under the clock (all of
    // them, above it too) that changed since the record, which becomes them.
    void CheckManually();
    // The clock was moved by hand: the next check only records.
    void Forget() { m_record.clear(); }
    const std::vector<WindowInfo>& Record() const { return m_record; }

    // Where the clock put its window (its top-left corner on the desktop).
    void PutAt(QPoint place) { m_place = place; }
    // Where the window stands now, as the X server has it: elsewhere than it
    // was put, it is looked behind there.
    void FoundAt(QPoint place);

private:
    const Hooks m_hooks;
    bool m_bLooking = false;
    bool m_bLookDue = false; // a look was asked for while one ran
    std::vector<WindowInfo> m_record;
    // While the face may not show the record: the checks between two looks
    // (0: the face shows the record), and those left before the next.
    int m_nChecksBeforeRetry = 0;
    int m_nChecksToRetry = 0;
    std::optional<QPoint> m_place;
};
