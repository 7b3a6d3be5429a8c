/*
 * Feeds finger events to TouchGestures and compares the mouse events that come out. MouseFor turns
 * one short script of fingers into events, passes them in order to a new recogniser, and joins the
 * output into a line of text; the single test runs it over a table of scripts. Times are in
 * milliseconds and come from the scripts alone, so no case has to wait.
 */
#include "platform/touch.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using plat::Event;
using plat::EventKind;
using plat::TouchGestures;

namespace {

// One step of a script; the finger number tells simultaneous touches apart.
struct Finger {
    char what;   // d(own), m(ove), u(p)
    int64_t finger;
    int x, y;
    uint32_t time;
};

// The mouse events as text, e.g. "move 10,20 | down L 10,20 | up L 10,20".
std::string MouseFor(const std::vector<Finger>& fingers)
{
    // A new recogniser for each script, so no finger or press is carried over from the case
    // before.
    TouchGestures gestures;
    std::vector<Event> out;
    for (const Finger& f : fingers) {
        Event e;
        // A letter other than d or m counts as a lift.
        e.kind = f.what == 'd' ? EventKind::FingerDown : f.what == 'm' ? EventKind::FingerMove : EventKind::FingerUp;
        e.finger = f.finger;
        e.x = f.x;
        e.y = f.y;
        e.time = f.time;
        gestures.Feed(e, &out);
    }
    std::ostringstream text;
    for (size_t i = 0; i < out.size(); ++i) {
        const Event& e = out[i];
        if (i) text << " | ";
        if (e.kind == EventKind::MouseMove) text << "move ";
        else text << (e.kind == EventKind::ButtonDown ? "down " : "up ") << (e.button == plat::kLeftButton ? "L " : "R ");
        text << e.x << "," << e.y;
    }
    return text.str();
}

}  // namespace

// Left or right is settled by how far the finger went and how long it stayed. Lifting after 499 ms
// still gives a left click, after 500 a right one, both at the place of first contact even if the
// finger wobbled. Moving away gives a left drag however long the hold lasted, as in the case that
// moves at 800 ms. Across the clock's wrap, 0x200 - 0xFFFFFF00 in 32-bit unsigned arithmetic is
// 0x300, or 768 ms, so that is a hold.
TEST(TouchGestures, TapsDragsAndHoldsBecomeTheMouseInputTheyStandFor)
{
    struct Case {
        const char* name;
        std::vector<Finger> fingers;
        const char* mouse;
    } cases[] = {
        {"a tap is a left click where the finger came down",
         {{'d', 1, 100, 200, 1000}, {'u', 1, 100, 200, 1080}},
         "move 100,200 | down L 100,200 | up L 100,200"},
        {"a wobble within the slop is still a tap, at the first place",
         {{'d', 1, 100, 200, 1000}, {'m', 1, 108, 195, 1040}, {'u', 1, 109, 194, 1100}},
         "move 100,200 | down L 100,200 | up L 100,200"},
        {"moving further is a press where it came down, moves and a release",
         {{'d', 1, 100, 200, 1000}, {'m', 1, 130, 200, 1050}, {'m', 1, 160, 210, 1070}, {'u', 1, 170, 212, 1090}},
         "move 100,200 | down L 100,200 | move 130,200 | move 160,210 | move 170,212 | up L 170,212"},
        {"held still for half a second is a right click",
         {{'d', 1, 300, 300, 5000}, {'m', 1, 302, 301, 5300}, {'u', 1, 302, 301, 5500}},
         "move 300,300 | down R 300,300 | up R 300,300"},
        {"just under half a second is still a tap",
         {{'d', 1, 300, 300, 5000}, {'u', 1, 300, 300, 5499}},
         "move 300,300 | down L 300,300 | up L 300,300"},
        {"a hold that then moves away is a drag",
         {{'d', 1, 300, 300, 5000}, {'m', 1, 340, 300, 5800}, {'u', 1, 340, 300, 5900}},
         "move 300,300 | down L 300,300 | move 340,300 | move 340,300 | up L 340,300"},
        {"the hold is measured across a wrap of the clock",
         {{'d', 1, 10, 10, 0xFFFFFF00u}, {'u', 1, 10, 10, 0x00000200u}},
         "move 10,10 | down R 10,10 | up R 10,10"},
        {"a second finger meanwhile is ignored",
         {{'d', 1, 100, 100, 0}, {'d', 2, 500, 500, 10}, {'m', 2, 600, 600, 20}, {'u', 2, 600, 600, 30},
          {'u', 1, 100, 100, 60}},
         "move 100,100 | down L 100,100 | up L 100,100"},
        {"a move or lift with no finger down does nothing",
         {{'m', 1, 100, 100, 0}, {'u', 1, 100, 100, 10}},
         ""},
    };
    // EXPECT, not ASSERT, lets the remaining cases run after a mismatch, and the case name says
    // which one failed.
    for (const Case& c : cases) EXPECT_EQ(MouseFor(c.fingers), c.mouse) << c.name;
}
