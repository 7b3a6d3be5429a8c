/*
 * Passes script text to ParseScript and checks what comes back, without driving a program. A good
 * script gives one command for each line that is neither blank nor a comment, and each command
 * keeps its source line number for later error reports. A bad line makes the call return false and
 * fills ParseError with the line number and a message. The accepted and refused forms stand in
 * tables, so a new one usually needs just a new row.
 */
#include "runner/script.h"

#include <gtest/gtest.h>

namespace {

using runner::Button;
using runner::TouchPhase;
using runner::Command;
using runner::CommandKind;
using runner::ParseError;
using runner::ParseScript;

TEST(ScriptParser, ReadsEveryCommand)
{
    // The text also carries a CRLF line end and spaces around a command, which must not end up in
    // the parsed words: the key is compared as exactly "PageDown".
    const char* text =
        "# a comment\n"
        "\n"
        "move 10 -20\n"
        "press left\n"
        "release right\n"
        "click left\r\n"
        "   key PageDown  \n"
        "key Q\n"
        "wait 125\n"
        "answer cancel\n"
        "activate 0\n"
        "close\n"
        "shot out/a.png\n"
        "trace t.txt\n"
        "terminate\n"
        "touch down 5 6\n"
        "touch up 7 8\n";
    std::vector<Command> commands;
    ParseError error;
    ASSERT_TRUE(ParseScript(text, &commands, &error)) << error.message;
    // The text has 17 lines; the comment and the blank line give no command, which leaves 15.
    ASSERT_EQ(commands.size(), 15u);
    EXPECT_EQ(commands[0].kind, CommandKind::Move);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].x, 10);
    EXPECT_EQ(commands[0].y, -20);
    EXPECT_EQ(commands[1].kind, CommandKind::Press);
    EXPECT_EQ(commands[1].button, Button::Left);
    EXPECT_EQ(commands[2].kind, CommandKind::Release);
    EXPECT_EQ(commands[2].button, Button::Right);
    EXPECT_EQ(commands[3].kind, CommandKind::Click);
    EXPECT_EQ(commands[4].kind, CommandKind::Key);
    EXPECT_EQ(commands[4].key, "PageDown");
    EXPECT_EQ(commands[5].key, "Q");
    EXPECT_EQ(commands[6].kind, CommandKind::Wait);
    EXPECT_EQ(commands[6].ms, 125);
    EXPECT_EQ(commands[7].kind, CommandKind::Answer);
    EXPECT_FALSE(commands[7].answerOk);
    EXPECT_EQ(commands[8].kind, CommandKind::Activate);
    EXPECT_FALSE(commands[8].active);
    EXPECT_EQ(commands[9].kind, CommandKind::Close);
    EXPECT_EQ(commands[10].kind, CommandKind::Shot);
    EXPECT_EQ(commands[10].path, "out/a.png");
    EXPECT_EQ(commands[11].kind, CommandKind::Trace);
    EXPECT_EQ(commands[11].path, "t.txt");
    EXPECT_EQ(commands[11].line, 14);
    EXPECT_EQ(commands[12].kind, CommandKind::Terminate);
    EXPECT_EQ(commands[13].kind, CommandKind::Touch);
    EXPECT_EQ(commands[13].touch, TouchPhase::Down);
    EXPECT_EQ(commands[13].x, 5);
    EXPECT_EQ(commands[13].y, 6);
    EXPECT_EQ(commands[14].touch, TouchPhase::Up);
    EXPECT_EQ(commands[14].x, 7);
}

TEST(ScriptParser, ReportsTheFirstBadLineWithItsNumber)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    // Commands, keys and modifiers are case-sensitive. In a key line the part after the last plus
    // is the key and the parts before it are modifiers, so "Ctrl+" has an empty key, "+Z" an empty
    // modifier, and "Ctrl+Ctrl" asks for a key named Ctrl. The twenty-digit coordinate is too
    // large even for 64 bits and must be refused, not wrapped.
    const Case cases[] = {
        {"jump 1", "unknown command 'jump'"},
        {"move 1", "expected 'move X Y'"},
        {"move 1 2 3", "expected 'move X Y'"},
        {"move a 2", "bad coordinates"},
        {"move 99999999999999999999 2", "bad coordinates"},
        {"press middle", "unknown button 'middle'"},
        {"click", "expected 'click left|right'"},
        {"key Tab2", "unknown key 'Tab2'"},
        {"key a", "unknown key 'a'"},
        {"key Ctrl+", "unknown key ''"},
        {"key Ctrl+Ctrl", "unknown key 'Ctrl'"},
        {"key Meta+Z", "unknown modifier 'Meta'"},
        {"key ctrl+Z", "unknown modifier 'ctrl'"},
        {"key +Z", "unknown modifier ''"},
        {"key Ctrl+Shift+Ctrl+Z", "modifier 'Ctrl' given twice"},
        {"key Ctrl+z", "unknown key 'z'"},
        {"wait -1", "bad time"},
        {"wait 1.5", "bad time"},
        {"answer yes", "unknown answer 'yes'"},
        {"activate 2", "expected 0 or 1"},
        {"close now", "expected 'close'"},
        {"terminate 15", "expected 'terminate'"},
        {"shot", "expected 'shot FILE'"},
        {"touch down 1", "expected 'touch down|move|up X Y'"},
        {"touch press 1 2", "unknown touch 'press'"},
        {"touch up 1 b", "bad coordinates"},
        {"Move 1 2", "unknown command 'Move'"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("wait 1\n# fine\n") + c.line + "\nbogus\n";
        std::vector<Command> commands;
        ParseError error;
        EXPECT_FALSE(ParseScript(text, &commands, &error)) << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(error.message.rfind("line 3: ", 0), 0u) << error.message;
        EXPECT_NE(error.message.find(c.expected), std::string::npos) << c.line << " -> " << error.message;
    }
}

TEST(ScriptParser, KeyNames)
{
    for (const char* name : {"Return", "Space", "Escape", "PageUp", "PageDown", "Up", "Down", "Left", "Right", "Tab",
                             "Menu", "A", "Z"})
        EXPECT_TRUE(runner::IsKeyName(name)) << name;
    // The characters "@" and "[" stand just before A and just after Z in ASCII, so they test both
    // ends of the letter range. Shift is a modifier and no key name.
    for (const char* name : {"", "return", "AB", "[", "@", "tab", "Shift"})
        EXPECT_FALSE(runner::IsKeyName(name)) << name;
}

TEST(ScriptParser, KeyLinesTakeModifiersInAnyOrder)
{
    struct Case {
        const char* line;
        const char* key;
        int modifiers;
    };
    // Modifiers are joined as bits, so Ctrl+Shift and Shift+Ctrl must give the same value.
    const Case cases[] = {
        {"key Z", "Z", 0},
        {"key Ctrl+Z", "Z", runner::kModifierCtrl},
        {"key Ctrl+Shift+Z", "Z", runner::kModifierCtrl | runner::kModifierShift},
        {"key Shift+Ctrl+Z", "Z", runner::kModifierCtrl | runner::kModifierShift},
        {"key Alt+Shift+Ctrl+Q", "Q", runner::kModifierCtrl | runner::kModifierShift | runner::kModifierAlt},
        {"key Shift+PageDown", "PageDown", runner::kModifierShift},
        {"key Shift+Tab", "Tab", runner::kModifierShift},
        {"key Shift+Return", "Return", runner::kModifierShift},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands;
        ParseError error;
        // These texts have no newline at the end, so the last line must be parsed without one.
        ASSERT_TRUE(ParseScript(c.line, &commands, &error)) << c.line << ": " << error.message;
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].key, c.key) << c.line;
        EXPECT_EQ(commands[0].keyModifiers, c.modifiers) << c.line;
    }
}

TEST(ScriptParser, KeydownAndKeyupHoldAKeyBetweenThem)
{
    std::vector<Command> commands;
    ParseError error;
    ASSERT_TRUE(ParseScript("keydown Q\nwait 2100\nkeyup Ctrl+Q\n", &commands, &error)) << error.message;
    // The wait between the two is a command of its own at index 1, so keyup is at index 2.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, CommandKind::KeyDown);
    EXPECT_EQ(commands[0].key, "Q");
    EXPECT_EQ(commands[2].kind, CommandKind::KeyUp);
    EXPECT_EQ(commands[2].keyModifiers, runner::kModifierCtrl);
    // From here the return value and the error count; the commands are not looked at again.
    EXPECT_FALSE(ParseScript("keydown\n", &commands, &error));
    EXPECT_EQ(error.message, "line 1: expected 'keydown [MODIFIER+]NAME'");
    EXPECT_FALSE(ParseScript("keyup Hyper+Q\n", &commands, &error));
}

}  // namespace
