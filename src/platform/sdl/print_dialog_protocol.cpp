/*
 * Turns a Choice into "key=value" fields and back, for both directions of the exchange with the
 * dialog program. RequestArguments writes the fields; AnswerText puts the same fields between a
 * first line and "end", and ReadAnswer takes that frame off and hands the fields to ReadRequest.
 * Reading is strict: one bad field refuses the whole list, and the caller's Choice changes only on
 * success.
 */
#include "platform/sdl/print_dialog_protocol.h"

#include <charconv>
#include <cstdint>

namespace plat::sdl::print_dialog {
namespace {

// A text goes on one line: control characters (a line break in a made-up
// queue name) are dropped on the way out and refused on the way in.
std::string OneLine(const std::string& text, size_t most)
{
    std::string out;
    // The cast keeps UTF-8 text: where char is signed, its bytes from 0x80 up would be negative
    // and be dropped as control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    if (out.size() > most) out.resize(most);
    return out;
}

bool TakeText(const std::string& value, size_t most, std::string* out)
{
    // A text that cleaning would change held a control character. One that is too long is refused
    // here, not cut as on the way out.
    if (value.size() > most || OneLine(value, most) != value) return false;
    *out = value;
    return true;
}

template <typename Number>
bool TakeNumber(const std::string& value, Number least, Number most, Number* out)
{
    Number n{};
    const char* end = value.data() + value.size();
    // from_chars ignores the locale and skips no leading space. "12mm" stops at the m, so at !=
    // end refuses it; an overflowing number comes back as an error.
    const auto [at, error] = std::from_chars(value.data(), end, n);
    if (value.empty() || error != std::errc() || at != end || n < least || n > most) return false;
    *out = n;
    return true;
}

bool TakeFlag(const std::string& value, bool* out)
{
    if (value != "0" && value != "1") return false;
    *out = value == "1";
    return true;
}

bool TakeField(const std::string& field, Choice* c)
{
    const size_t equals = field.find('=');
    // Only the first equals sign divides, so "title=a=b" gives the title "a=b".
    if (equals == std::string::npos) return false;
    const std::string key = field.substr(0, equals);
    const std::string value = field.substr(equals + 1);
    if (key == "title") return TakeText(value, kMostTitleBytes, &c->title);
    // The type is spelled out because 0 and UINT32_MAX would deduce different ones.
    if (key == "parent") return TakeNumber<unsigned long>(value, 0, UINT32_MAX, &c->parentWindow);
    if (key == "only-print-system") return TakeFlag(value, &c->hidePrintToFile);
    if (key == "printer") return TakeText(value, kMostPrinterBytes, &c->printer);
    if (key == "landscape") return TakeFlag(value, &c->landscape);
    if (key == "paper-name") return TakeText(value, kMostPaperNameBytes, &c->paperName);
    if (key == "paper-width") return TakeNumber(value, 0, kMostPaperHmm, &c->paperWidth);
    if (key == "paper-height") return TakeNumber(value, 0, kMostPaperHmm, &c->paperHeight);
    if (key == "copies") return TakeNumber(value, 1, kMostCopies, &c->copies);
    return false;
}

}  // namespace

// The request's arguments and the chosen answer's lines are the same fields.
std::vector<std::string> RequestArguments(const Choice& c)
{
    return {
        "title=" + OneLine(c.title, kMostTitleBytes),
        "parent=" + std::to_string(c.parentWindow),
        "only-print-system=" + std::string(c.hidePrintToFile ? "1" : "0"),
        "printer=" + OneLine(c.printer, kMostPrinterBytes),
        "landscape=" + std::string(c.landscape ? "1" : "0"),
        "paper-name=" + OneLine(c.paperName, kMostPaperNameBytes),
        "paper-width=" + std::to_string(c.paperWidth),
        "paper-height=" + std::to_string(c.paperHeight),
        "copies=" + std::to_string(c.copies),
    };
}

bool ReadRequest(const std::vector<std::string>& arguments, Choice* preset)
{
    // Keys that are not given keep the preset's values; of a repeated key the last one counts.
    Choice read = *preset;
    for (const std::string& field : arguments)
        if (!TakeField(field, &read)) return false;
    *preset = read;
    return true;
}

std::string AnswerText(Answer answer, const Choice& choice)
{
    std::string text;
    switch (answer) {
    case Answer::Chosen:
        text = "chosen\n";
        // OneLine has removed line breaks from the texts, so each field stays one line and none
        // can pass for "end".
        for (const std::string& field : RequestArguments(choice)) text += field + "\n";
        break;
    case Answer::Cancelled: text = "cancelled\n"; break;
    case Answer::Unavailable: text = "unavailable\n"; break;
    }
    return text + "end\n";
}

Answer ReadAnswer(const std::string& text, Choice* choice)
{
    if (text.size() > kMostAnswerBytes) return Answer::Unavailable;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A last line without its line break was cut short.
        if (end == std::string::npos) return Answer::Unavailable;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2 || lines.back() != "end") return Answer::Unavailable;
    const std::string& first = lines.front();
    if (first == "cancelled" && lines.size() == 2) return Answer::Cancelled;
    if (first != "chosen") return Answer::Unavailable;
    // "chosen\ncopies=2\nend\n" gives three lines, of which only "copies=2" is a field.
    const std::vector<std::string> fields(lines.begin() + 1, lines.end() - 1);
    return ReadRequest(fields, choice) ? Answer::Chosen : Answer::Unavailable;
}

}  // namespace plat::sdl::print_dialog
