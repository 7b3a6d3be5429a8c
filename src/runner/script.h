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
    Key,        // key (its name, as written)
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
    int ms = 0;
    bool answerOk = true;
    bool active = true;
    std::string path;
};

struct ParseError {
    int line = 0;
    std::string message;     // "line 3: unknown command 'jump'"
};

// The key names a script may use, in the order of the documentation.
bool IsKeyName(const std::string& name);

// Parses a whole script. False with the first bad line in `error`.
bool ParseScript(const std::string& text, std::vector<Command>* commands, ParseError* error);

}  // namespace runner
