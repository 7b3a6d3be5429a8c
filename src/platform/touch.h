// Touch screens: the core turns a finger's events into the mouse input the
// program knows, so every backend only reports fingers.
//
// - a tap is a left click where the finger came down;
// - a finger that moves further than kTouchSlop pixels is a left press where
//   it came down, moves, and a release where it is lifted (dragging);
// - a finger held still for kTouchHoldMs or longer and lifted is a right
//   click (it mirrors a sticker).
// The hold is measured from the events' own times, so a slow machine that
// takes the events late cannot turn a tap into a hold. Only one finger counts
// at a time; others touching meanwhile are ignored.
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <vector>

namespace plat {

constexpr uint32_t kTouchHoldMs = 500;
constexpr int kTouchSlop = 12;   // screen pixels: a child's finger wobbles

class TouchGestures {
public:
    // Appends to out the mouse events (MouseMove, ButtonDown, ButtonUp) that
    // one finger event stands for.
    void Feed(const Event& finger, std::vector<Event>* out);

private:
    enum class Phase { Idle, Undecided, Dragging };

    static Event Mouse(EventKind kind, int button, int x, int y);
    bool MovedTooFar(const Event& e) const;

    Phase m_phase = Phase::Idle;
    int64_t m_finger = 0;
    int m_startX = 0;
    int m_startY = 0;
    uint32_t m_startTime = 0;
};

}  // namespace plat
