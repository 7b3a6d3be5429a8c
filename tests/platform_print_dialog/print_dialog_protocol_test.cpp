// What passes between the program and its print dialog's process: a preset
// and a choice survive the trip whole, and an answer that is cut short,
// damaged or out of range is no answer at all, never a half-read choice.
#include "platform/sdl/print_dialog_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plat::sdl::print_dialog;

// Gives the fields values that are neither empty nor zero, so that one lost on the way shows in
// ExpectSame. Paper sizes are in hundredths of a millimetre: A4, 210 by 297 mm, is 21000 by 29700.
Choice Sample()
{
    Choice c;
    c.title = "Print";
    c.parentWindow = 0x2a00007;
    c.hidePrintToFile = true;
    c.printer = "Classroom_Colour/duplex";
    c.landscape = true;
    c.paperName = "iso_a4_210x297mm";
    c.paperWidth = 21000;
    c.paperHeight = 29700;
    c.copies = 3;
    return c;
}

// Compares field by field so that a failure names the field. A field added to Choice must be added
// here and in Sample(), or its loss goes unnoticed.
void ExpectSame(const Choice& a, const Choice& b)
{
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.parentWindow, b.parentWindow);
    EXPECT_EQ(a.hidePrintToFile, b.hidePrintToFile);
    EXPECT_EQ(a.printer, b.printer);
    EXPECT_EQ(a.landscape, b.landscape);
    EXPECT_EQ(a.paperName, b.paperName);
    EXPECT_EQ(a.paperWidth, b.paperWidth);
    EXPECT_EQ(a.paperHeight, b.paperHeight);
    EXPECT_EQ(a.copies, b.copies);
}

TEST(PrintDialogProtocol, ThePresetAndTheChoiceArriveAsTheyWereSent)
{
    Choice preset;
    ASSERT_TRUE(ReadRequest(RequestArguments(Sample()), &preset));
    ExpectSame(preset, Sample());

    Choice chosen;
    ASSERT_EQ(ReadAnswer(AnswerText(Answer::Chosen, Sample()), &chosen), Answer::Chosen);
    ExpectSame(chosen, Sample());

    // Both answers below are built from a full Sample(), yet nothing of it may reach the caller,
    // because the user chose nothing.
    Choice untouched;
    EXPECT_EQ(ReadAnswer(AnswerText(Answer::Cancelled, Sample()), &untouched), Answer::Cancelled);
    EXPECT_EQ(ReadAnswer(AnswerText(Answer::Unavailable, Sample()), &untouched), Answer::Unavailable);
    EXPECT_EQ(untouched.printer, "");
}

// A queue name with a line break in it cannot end the answer early or add a
// line of its own: it goes out on one line.
TEST(PrintDialogProtocol, ATextWithALineBreakStaysOnItsLine)
{
    Choice sneaky = Sample();
    // Sent as it stands, this name would finish the answer at its second line. With its two line
    // breaks dropped it reads PDFendcopies=999, and the copies stay at the 3 from Sample().
    sneaky.printer = "PDF\nend\ncopies=999";
    Choice read;
    ASSERT_EQ(ReadAnswer(AnswerText(Answer::Chosen, sneaky), &read), Answer::Chosen);
    EXPECT_EQ(read.printer, "PDFendcopies=999");
    EXPECT_EQ(read.copies, 3);
}

// The name labels a failure and also becomes the last part of the test's name; the text goes to
// ReadAnswer unchanged.
struct BadAnswer {
    const char* name;
    std::string text;
};

class PrintDialogBadAnswers : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(PrintDialogBadAnswers, CountAsNoDialogAndLeaveTheChoiceAlone)
{
    // Starts from a filled choice, so that a reader which stored the good lines before meeting the
    // bad one would be caught: printer=PDF would have replaced the sample's printer.
    Choice choice = Sample();
    EXPECT_EQ(ReadAnswer(GetParam().text, &choice), Answer::Unavailable) << GetParam().name;
    ExpectSame(choice, Sample());
}

// A well-formed answer: the result, then key=value lines, then end with its line break.
// CutInTheLastLine takes off just that final break, and even this must be refused.
const std::string kWhole = "chosen\nprinter=PDF\ncopies=2\nend\n";

// The entries cover answers cut short, unknown words, and values out of range or of the wrong
// form. One million hundredths of a millimetre is ten metres, so 1000001 is just past it. The
// function at the end supplies the test names, which GoogleTest wants unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(PrintDialogProtocol, PrintDialogBadAnswers, ::testing::Values(
    BadAnswer{"Nothing", ""},
    BadAnswer{"KilledBeforeTheEnd", "chosen\nprinter=PDF\ncopies=2\n"},
    BadAnswer{"CutInTheLastLine", kWhole.substr(0, kWhole.size() - 1)},
    BadAnswer{"CutInAName", "chosen\nprinter=PD"},
    BadAnswer{"UnknownFirstLine", "printed\nend\n"},
    BadAnswer{"CancelledWithAChoice", "cancelled\nprinter=PDF\nend\n"},
    BadAnswer{"NoCopies", "chosen\ncopies=0\nend\n"},
    BadAnswer{"TooManyCopies", "chosen\ncopies=10000\nend\n"},
    BadAnswer{"CopiesNotANumber", "chosen\ncopies=two\nend\n"},
    BadAnswer{"CopiesWithTrailingText", "chosen\ncopies=2x\nend\n"},
    BadAnswer{"NegativePaper", "chosen\npaper-width=-5\nend\n"},
    BadAnswer{"PaperPastTenMetres", "chosen\npaper-height=1000001\nend\n"},
    BadAnswer{"NumberPastItsType", "chosen\nparent=99999999999999999999999\nend\n"},
    BadAnswer{"FlagNeitherZeroNorOne", "chosen\nlandscape=yes\nend\n"},
    BadAnswer{"UnknownKey", "chosen\ncolour=blue\nend\n"},
    BadAnswer{"LineWithoutKey", "chosen\nPDF\nend\n"},
    BadAnswer{"PrinterNameTooLong", "chosen\nprinter=" + std::string(256, 'q') + "\nend\n"},
    BadAnswer{"ControlCharacterInAName", "chosen\nprinter=PD\tF\nend\n"},
    BadAnswer{"LongerThanAnyAnswer", "chosen\n" + std::string(20000, '\n') + "end\n"}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

TEST(PrintDialogProtocol, ARequestWithAnArgumentNotItsOwnIsRefusedWhole)
{
    // In the first two requests a good argument comes before the bad one, so the preset must not
    // be filled in until the whole request has been accepted. The bad argument is the last in its
    // list, which is why back() is what a failure prints.
    for (const std::vector<std::string>& request : std::vector<std::vector<std::string>>{
             {"printer=PDF", "--display=:1"},
             {"printer=PDF", "copies=0"},
             {"printer"},
             {"title=" + std::string(300, 't')}}) {
        Choice preset = Sample();
        EXPECT_FALSE(ReadRequest(request, &preset)) << request.back();
        ExpectSame(preset, Sample());
    }
}

}  // namespace
