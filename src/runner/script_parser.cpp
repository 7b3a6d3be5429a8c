/*
 * Turns the text of a script into a list of commands without running any of them. ParseScript goes
 * through the text line by line, splits each line into words and gives them to a LineParser of its
 * own, which picks a method by the first word and fills in one Command. The first line that fails
 * ends the parse, and its message travels back through LineParser's Fail to the caller's
 * ParseError.
 */
#include "runner/script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace runner {

namespace {

// Coordinates are screen pixels; the screen is 1024 by 768, but a pointer
// may be moved a little off it (a test of clamping), so allow a margin.
constexpr long kMinCoordinate = -4096;
constexpr long kMaxCoordinate = 8192;
// One wait of the program's time; a day is far beyond any real script.
constexpr long kMaxWaitMs = 24L * 60 * 60 * 1000;

// Words are parted by any run of white space and there is no quoting, so a file name with a space
// in it becomes two words and fails the argument count.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Takes a whole decimal number from low to high, both included, and leaves *out alone on failure.
bool ParseInteger(const std::string& text, long low, long high, long* out)
{
    // strtol would read an empty text as 0 with end at the closing zero byte, which the test below
    // would accept.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // *end is the first character not read: "12px" stops at 'p' and "abc" at 'a', so both are
    // refused.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

bool ParseButton(const std::string& text, Button* out)
{
    if (text == "left") { *out = Button::Left; return true; }
    if (text == "right") { *out = Button::Right; return true; }
    return false;
}

// Parses one line and is then thrown away. Parse sets m_out and m_message before it calls the
// other methods, which write through them unchecked. A failed parse may leave the command partly
// filled, so it must not be used.
class LineParser {
public:
    LineParser(int line, std::vector<std::string> words) : m_line(line), m_words(std::move(words)) {}

    bool Parse(Command* out, std::string* message)
    {
        m_out = out;
        m_message = message;
        out->line = m_line;
        // Needs at least one word; ParseScript skips blank lines before it gets here.
        const std::string& verb = m_words[0];
        if (verb == "move") return ParseMove();
        if (verb == "press") return ParseButtonCommand(CommandKind::Press);
        if (verb == "release") return ParseButtonCommand(CommandKind::Release);
        if (verb == "click") return ParseButtonCommand(CommandKind::Click);
        if (verb == "key") return ParseKey(CommandKind::Key);
        if (verb == "keydown") return ParseKey(CommandKind::KeyDown);
        if (verb == "keyup") return ParseKey(CommandKind::KeyUp);
        if (verb == "wait") return ParseWait();
        if (verb == "answer") return ParseAnswer();
        if (verb == "activate") return ParseActivate();
        if (verb == "touch") return ParseTouch();
        if (verb == "close") return ParseBare(CommandKind::Close);
        if (verb == "terminate") return ParseBare(CommandKind::Terminate);
        if (verb == "shot") return ParsePath(CommandKind::Shot);
        if (verb == "trace") return ParsePath(CommandKind::Trace);
        return Fail("unknown command '" + verb + "'");
    }

private:
    // Gives false so that a caller can store the message and leave in one return statement.
    bool Fail(const std::string& text)
    {
        *m_message = text;
        return false;
    }

    // The count leaves out the command word, so "move 5 7" has three words for a count of 2. It
    // must match exactly, and it comes first in each method because the indexing of m_words after
    // it relies on it.
    bool Arguments(size_t count, const char* usage)
    {
        if (m_words.size() == count + 1) return true;
        return Fail(std::string("expected '") + usage + "'");
    }

    bool ParseMove()
    {
        if (!Arguments(2, "move X Y")) return false;
        m_out->kind = CommandKind::Move;
        return ParsePoint(1);
    }

    // The X Y at words first and first + 1.
    bool ParsePoint(size_t first)
    {
        long x, y;
        if (!ParseInteger(m_words[first], kMinCoordinate, kMaxCoordinate, &x) ||
            !ParseInteger(m_words[first + 1], kMinCoordinate, kMaxCoordinate, &y))
            return Fail("bad coordinates '" + m_words[first] + " " + m_words[first + 1] + "'");
        // The range check keeps both values between -4096 and 8192, so the casts lose nothing.
        m_out->x = static_cast<int>(x);
        m_out->y = static_cast<int>(y);
        return true;
    }

    bool ParseTouch()
    {
        if (!Arguments(3, "touch down|move|up X Y")) return false;
        const std::string& phase = m_words[1];
        if (phase == "down") m_out->touch = TouchPhase::Down;
        else if (phase == "move") m_out->touch = TouchPhase::Move;
        else if (phase == "up") m_out->touch = TouchPhase::Up;
        else return Fail("unknown touch '" + phase + "'");
        m_out->kind = CommandKind::Touch;
        // The phase is word 1 here, so the coordinates start at word 2 rather than at word 1 as in
        // a move.
        return ParsePoint(2);
    }

    bool ParseButtonCommand(CommandKind kind)
    {
        if (!Arguments(1, (m_words[0] + " left|right").c_str())) return false;
        if (!ParseButton(m_words[1], &m_out->button)) return Fail("unknown button '" + m_words[1] + "'");
        m_out->kind = kind;
        return true;
    }

    // key, keydown and keyup: a key with its modifiers.
    bool ParseKey(CommandKind kind)
    {
        if (!Arguments(1, (m_words[0] + " [MODIFIER+]NAME").c_str())) return false;
        KeyChord chord;
        std::string message;
        // The chord parser's own message is passed on, so the script's author sees which modifier
        // or key was wrong.
        if (!ParseKeyChord(m_words[1], &chord, &message)) return Fail(message);
        m_out->kind = kind;
        m_out->key = chord.key;
        m_out->keyModifiers = chord.modifiers;
        return true;
    }

    bool ParseWait()
    {
        if (!Arguments(1, "wait MS")) return false;
        long ms;
        if (!ParseInteger(m_words[1], 0, kMaxWaitMs, &ms)) return Fail("bad time '" + m_words[1] + "'");
        m_out->kind = CommandKind::Wait;
        // The largest wait is 86400000 ms, which fits a 32-bit int.
        m_out->ms = static_cast<int>(ms);
        return true;
    }

    bool ParseAnswer()
    {
        if (!Arguments(1, "answer ok|cancel")) return false;
        if (m_words[1] != "ok" && m_words[1] != "cancel") return Fail("unknown answer '" + m_words[1] + "'");
        m_out->kind = CommandKind::Answer;
        m_out->answerOk = m_words[1] == "ok";
        return true;
    }

    bool ParseActivate()
    {
        if (!Arguments(1, "activate 0|1")) return false;
        if (m_words[1] != "0" && m_words[1] != "1") return Fail("expected 0 or 1, got '" + m_words[1] + "'");
        m_out->kind = CommandKind::Activate;
        m_out->active = m_words[1] == "1";
        return true;
    }

    bool ParseBare(CommandKind kind)
    {
        if (!Arguments(0, m_words[0].c_str())) return false;
        m_out->kind = kind;
        return true;
    }

    // The path is only stored; whether the file can be written shows when the command runs.
    bool ParsePath(CommandKind kind)
    {
        if (!Arguments(1, (m_words[0] + " FILE").c_str())) return false;
        m_out->kind = kind;
        m_out->path = m_words[1];
        return true;
    }

    int m_line;
    std::vector<std::string> m_words;
    Command* m_out = nullptr;
    std::string* m_message = nullptr;
};

}  // namespace

// Clears commands first, so nothing from an earlier parse stays. On false it still holds the
// commands before the bad line. error may be null.
bool ParseScript(const std::string& text, std::vector<Command>* commands, ParseError* error)
{
    commands->clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the script file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = SplitWords(line);
        // A '#' starts a comment only at the first word. In "move 1 2 # x" it counts as an
        // argument, and the line is refused for having five words instead of three.
        if (words.empty() || words[0][0] == '#') continue;
        Command command;
        std::string message;
        if (!LineParser(number, std::move(words)).Parse(&command, &message)) {
            if (error) {
                error->line = number;
                error->message = "line " + std::to_string(number) + ": " + message;
            }
            return false;
        }
        commands->push_back(std::move(command));
    }
    return true;
}

}  // namespace runner
