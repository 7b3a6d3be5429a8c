// The headless runner's script: one command a line (docs/headless-script.md).
// Parsing is separate from running so that a bad line is reported, with its
// number, before anything runs.
#pragma once

#include <string>
#include <vector>

namespace runner {

enum class CommandKind {
    Move,       // x, y
    Press,      // button
    Release,    // button
    Click,      // button
    Key,        // key (its name), keyModifiers
    KeyDown,    // key, keyModifiers: pressed and kept down (a held key)
    KeyUp,      // key, keyModifiers: let go, the key before its modifiers
    Wait,       // ms
    Answer,     // answerOk
    Activate,   // active
    Touch,      // touch, x, y: one finger of a touch screen
    Close,
    Terminate,
    Shot,       // path
    Trace,      // path
};

enum class Button { Left, Right };
enum class TouchPhase { Down, Move, Up };

struct Command {
    CommandKind kind = CommandKind::Close;
    int line = 0;            // 1-based line in the script
    int x = 0, y = 0;
    Button button = Button::Left;
    TouchPhase touch = TouchPhase::Down;
    std::string key;
    int keyModifiers = 0;    // kModifier* bits held while the key is pressed
    int ms = 0;
    bool answerOk = true;
    bool active = true;
    std::string path;
};

struct ParseError {
    int line = 0;
    std::string message;     // "line 3: unknown command 'jump'"
};

// The modifiers a `key` line may put before its key, joined by '+'.
constexpr int kModifierCtrl = 1;
constexpr int kModifierShift = 2;
constexpr int kModifierAlt = 4;

struct KeyChord {
    std::string key;         // the key's name
    int modifiers = 0;       // kModifier* bits
};

// The name of the key for `key NAME` as a virtual-key code; 0 when unknown.
int KeyCode(const std::string& name);
bool IsKeyName(const std::string& name);

// "Ctrl+Shift+Z": modifiers in any order, each at most once, then a key
// name. False with the reason in `message`.
bool ParseKeyChord(const std::string& text, KeyChord* chord, std::string* message);

// The virtual-key codes of the modifiers, in the order they are pressed.
std::vector<int> ModifierKeyCodes(int modifiers);

// Parses a whole script. False with the first bad line in `error`.
bool ParseScript(const std::string& text, std::vector<Command>* commands, ParseError* error);

}  // namespace runner
