#include "platform/touch.h"

#include <cstdlib>

namespace plat {

Event TouchGestures::Mouse(EventKind kind, int button, int x, int y)
{
    Event e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

bool TouchGestures::MovedTooFar(const Event& e) const
{
    return std::abs(e.x - m_startX) > kTouchSlop || std::abs(e.y - m_startY) > kTouchSlop;
}

void TouchGestures::Feed(const Event& e, std::vector<Event>* out)
{
    switch (e.kind) {
    case EventKind::FingerDown:
        if (m_phase != Phase::Idle) return;
        m_phase = Phase::Undecided;
        m_finger = e.finger;
        m_startX = e.x;
        m_startY = e.y;
        m_startTime = e.time;
        // The pointer goes where the finger is, so what hangs at the mouse
        // (a new sticker) and the hover faces follow the finger.
        out->push_back(Mouse(EventKind::MouseMove, kLeftButton, e.x, e.y));
        return;
    case EventKind::FingerMove:
        if (m_phase == Phase::Idle || e.finger != m_finger) return;
        if (m_phase == Phase::Undecided) {
            if (!MovedTooFar(e)) return;   // a wobble, not a drag
            m_phase = Phase::Dragging;
            out->push_back(Mouse(EventKind::ButtonDown, kLeftButton, m_startX, m_startY));
        }
        out->push_back(Mouse(EventKind::MouseMove, kLeftButton, e.x, e.y));
        return;
    case EventKind::FingerUp: {
        if (m_phase == Phase::Idle || e.finger != m_finger) return;
        const Phase phase = m_phase;
        m_phase = Phase::Idle;
        if (phase == Phase::Dragging) {
            out->push_back(Mouse(EventKind::MouseMove, kLeftButton, e.x, e.y));
            out->push_back(Mouse(EventKind::ButtonUp, kLeftButton, e.x, e.y));
            return;
        }
        // Unsigned difference: right across a wrap of the backend's clock too.
        const int button = e.time - m_startTime >= kTouchHoldMs ? kRightButton : kLeftButton;
        out->push_back(Mouse(EventKind::ButtonDown, button, m_startX, m_startY));
        out->push_back(Mouse(EventKind::ButtonUp, button, m_startX, m_startY));
        return;
    }
    default:
        return;
    }
}

}  // namespace plat
