/*
 * Runs DecideLatch over a table of owner-draw actions, item states and button ids, one call a row,
 * and compares both the rule number and the request it returns. No window or screen is set up, as
 * the call gets its input as arguments. The rule is checked as well because rules 2 to 5 can all
 * give request 5, and only the number tells which one decided.
 */
#include "picker/screens.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT ENTIRE = ODA_DRAWENTIRE, SELECT = ODA_SELECT, FOCUS = ODA_FOCUS;
constexpr UINT SEL = ODS_SELECTED, FOC = ODS_FOCUS;
constexpr int32_t NONE = kNoId, NOTHING = -1;

// A row whose SELECT state is SEL with FOC misses rule 3, which wants SEL alone, and with id and
// active both 1010 ends at rule 6 and request 2.
struct LatchCase {
    const char* what;
    UINT action;
    UINT state;
    int32_t id;
    int32_t active;
    int32_t focus;
    int32_t press;
    int rule;
    int32_t request;
};

// The id is 1010 throughout; the active and focus ids say whether it is that button.
const LatchCase kLatchCases[] = {
    {"focus gained draws pressed", FOCUS, FOC, 1010, 1009, NONE, 0, 1, 2},
    {"focus gained comes before being the focus one", FOCUS, FOC | SEL, 1010, 1009, 1010, 0, 1, 2},
    {"held over the focus one: pressed", ENTIRE, 0, 1010, 1009, 1010, 1, 2, 2},
    {"held and pushed: pressed, not reset", SELECT, SEL, 1010, 1009, 1010, 1, 2, 2},
    {"focus one let go, not active: normal", SELECT, FOC, 1010, 1009, 1010, 0, 2, 5},
    {"focus one let go, active: nothing", ENTIRE, 0, 1010, 1010, 1010, 0, 2, NOTHING},
    {"focus lost by the focus one: rule 2 decides", FOCUS, 0, 1010, 1010, 1010, 0, 2, NOTHING},
    {"press flag neither 0 nor 1: nothing", ENTIRE, 0, 1010, 1009, 1010, 2, 2, NOTHING},
    {"pushed from outside: normal, even when active", SELECT, SEL, 1010, 1010, 1011, 0, 3, 5},
    {"pushed while focused is not exactly selected", SELECT, SEL | FOC, 1010, 1010, 1011, 0, 6, 2},
    {"painted while pushed: normal", ENTIRE, SEL, 1010, 1010, NONE, 0, 4, 5},
    {"painted, not active: normal", ENTIRE, 0, 1010, 1009, NONE, 0, 5, 5},
    {"painted, active: pressed", ENTIRE, 0, 1010, 1010, NONE, 0, 6, 2},
    {"released, active: pressed", SELECT, 0, 1010, 1010, NONE, 0, 6, 2},
    {"released, not active: nothing", SELECT, 0, 1010, 1009, NONE, 0, 7, NOTHING},
    {"focus lost, neither focus nor active: nothing", FOCUS, 0, 1010, 1009, NONE, 0, 7, NOTHING},
    {"painted with focus, not active: nothing", ENTIRE, FOC, 1010, 1009, NONE, 0, 7, NOTHING},
};

TEST(LatchRules, FirstRuleThatAppliesDecides)
{
    for (const LatchCase& c : kLatchCases) {
        // EXPECT lets the loop go on after a failure, so the row's text is needed to tell which
        // one failed.
        SCOPED_TRACE(c.what);
        const LatchDecision d = DecideLatch(c.action, c.state, c.id, c.active, c.focus, c.press);
        EXPECT_EQ(d.rule, c.rule);
        EXPECT_EQ(d.request, c.request);
    }
}

}  // namespace
