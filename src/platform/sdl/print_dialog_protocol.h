// The desktop's print dialog runs as a program of its own
// ("plumwik-print-dialog"): the toolkit and everything it loads (themes,
// icons, the print system's modules, its caches) never enter the program, and
// whatever the toolkit keeps after a dialog goes with the dialog's process.
// A long afternoon of prints leaves the program as large as it started.
//
// The request is the dialog program's arguments, one "key=value" each; the
// answer is its standard output, a first line "chosen", "cancelled" or
// "unavailable", the choice as "key=value" lines after "chosen", and a last
// line "end". Without the end line the answer is not whole (the process was
// killed, or died), and counts as no dialog shown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat::sdl::print_dialog {

constexpr char kProgramName[] = "plumwik-print-dialog";
// An answer is a few hundred bytes; more than this is not one.
constexpr size_t kMostAnswerBytes = 16384;
// The print system's queue names are at most 127 characters, "queue/instance"
// twice that; PWG media names are short.
constexpr size_t kMostPrinterBytes = 255;
constexpr size_t kMostPaperNameBytes = 63;
constexpr size_t kMostTitleBytes = 255;
// Paper sizes in hundredths of a millimetre, up to ten metres; copies as the
// print system takes them.
constexpr int kMostPaperHmm = 1000000;
constexpr int kMostCopies = 9999;

struct Choice {
    std::string title;                // the dialog's caption
    unsigned long parentWindow = 0;   // the X11 window to stand over, 0 for none
    bool hidePrintToFile = false;     // offer only the print system's printers
    // In: the preset; out: the choice.
    std::string printer;              // queue name ("queue" or "queue/instance")
    bool landscape = false;
    std::string paperName;            // PWG media name ("iso_a4_210x297mm"), "" unknown
    int paperWidth = 0;               // hundredths of a millimetre, upright; 0 unknown
    int paperHeight = 0;
    int copies = 1;
};

enum class Answer { Chosen, Cancelled, Unavailable };

std::vector<std::string> RequestArguments(const Choice& preset);
// False (and *preset as it was) when an argument is not one of the request's
// or its value is out of range.
bool ReadRequest(const std::vector<std::string>& arguments, Choice* preset);

std::string AnswerText(Answer answer, const Choice& choice);
// Unavailable for anything that is not a whole, valid answer; the choice is
// filled in only for Chosen.
Answer ReadAnswer(const std::string& text, Choice* choice);

}  // namespace plat::sdl::print_dialog
