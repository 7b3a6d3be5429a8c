// The program's folders stand in one order, bottom first: each includes only
// itself and the folders before it, so no include circle can form. The
// architecture page describes the same order.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder's place in this list is its rank, from platform at 0 to main at 12. A new folder under
// src needs an entry here and a row at the same place in the architecture page, or one of the two
// tests on the real tree fails.
const std::vector<std::string> kOrder = {
    "platform", "diagnostics", "imaging", "document", "settings", "audio", "printing",
    "display",  "view",        "picker",  "app",      "runner",   "main",
};

// Gives -1 for a name not in the order. That is below every real rank, so an include of a
// library's folder can never count as upward.
int Rank(const std::string& folder)
{
    auto it = std::find(kOrder.begin(), kOrder.end(), folder);
    return it == kOrder.end() ? -1 : static_cast<int>(it - kOrder.begin());
}

// Works line by line and looks only at the first folder of a quoted include. Includes in angle
// brackets, and quoted ones without a folder, do not match and are passed over.
void CheckFile(const fs::path& file, const std::string& folder, const fs::path& src, std::vector<std::string>* faults)
{
    // Static, so the expression is compiled once and not for each file.
    static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)");
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        // An equal rank is allowed, as a folder may include itself. With document at 3 and view at
        // 8, document including view is a fault (8 > 3), while view including document is not.
        const int target = Rank(m[1]);
        // A first name that is none of the folders is a library's header.
        if (target > Rank(folder))
            faults->push_back(fs::relative(file, src).string() + ":" + std::to_string(number) + ": " + folder +
                              " includes " + m[1].str() + ", which stands above it");
    }
}

// Every include of a folder above the including one, and every folder the
// order does not place.
std::vector<std::string> LayerFaults(const fs::path& src)
{
    std::vector<std::string> faults;
    for (const fs::directory_entry& top : fs::directory_iterator(src)) {
        // Files lying directly in src belong to no folder and are not checked.
        if (!top.is_directory()) continue;
        const std::string folder = top.path().filename().string();
        // Such a folder is reported once and its files are left unread. With its rank of -1, each
        // include of a placed folder would otherwise be one more fault.
        if (Rank(folder) < 0) {
            faults.push_back(folder + ": a folder the order does not place");
            continue;
        }
        // Files in subfolders are judged by the top folder's rank, so platform/sdl counts as
        // platform.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) CheckFile(entry.path(), folder, src, &faults);
        }
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The folder column of the architecture page's table of folders.
std::vector<std::string> DocumentedOrder(const fs::path& page)
{
    std::ifstream in(page);
    std::string line;
    // Skips to the section's heading. If the page or the heading is missing, the stream is used up
    // here, the loop below reads nothing, and the empty result fails the comparison with the
    // order.
    while (std::getline(in, line) && line.rfind("## The folders", 0) != 0) {
    }
    // Takes the first cell when it is a single word. The dashes of the table's separator row are
    // not in the character set, so that row gives no folder.
    static const std::regex row(R"(^\|\s*([A-Za-z0-9_]+)\s*\|)");
    std::vector<std::string> folders;
    bool inTable = false;
    while (std::getline(in, line) && line.rfind("## ", 0) != 0) {
        std::smatch m;
        // Text between the heading and the table is skipped. Once the table has begun, the first
        // line without a leading bar ends it, so a second table in the section is not read.
        if (line.rfind("|", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        if (std::regex_search(line, m, row) && m[1] != "folder") folders.push_back(m[1]);
    }
    return folders;
}

TEST(Layers, NoFolderOfTheProgramIncludesOneAboveIt)
{
    const std::vector<std::string> faults = LayerFaults(fs::path(PLUMWIK_SOURCE_DIR) / "src");
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST(Layers, TheArchitecturePageListsTheFoldersInTheirOrder)
{
    EXPECT_EQ(DocumentedOrder(fs::path(PLUMWIK_SOURCE_DIR) / "docs" / "architecture.md"), kOrder);
}

// One made-up source file and the verdict expected on it. The name becomes part of the test's
// name, so it must be a valid test name without spaces.
struct StrayCase {
    const char* name;
    const char* file;
    const char* text;
    const char* fault;   // a piece of the one fault reported; null for none
};

// GoogleTest finds this by the argument's type and shows the file path in its messages. Without it
// the struct would be printed as raw bytes.
void PrintTo(const StrayCase& c, std::ostream* os)
{
    *os << c.file;
}

class LayersOfATree : public testing::TestWithParam<StrayCase> {};

TEST_P(LayersOfATree, AreJudgedByTheOrder)
{
    const StrayCase& c = GetParam();
    testsupport::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    fs::create_directories(src / "view");
    // A correct downward include that is present in every case, so any fault reported comes from
    // the case's own file.
    testsupport::WriteText((src / "view" / "ok.cpp").string(), "#include \"document/anim_doc.h\"\n");
    const fs::path file = src / c.file;
    fs::create_directories(file.parent_path());
    testsupport::WriteText(file.string(), c.text);
    const std::vector<std::string> faults = LayerFaults(src);
    if (!c.fault) {
        EXPECT_TRUE(faults.empty()) << Lines(faults);
        return;
    }
    // The exact count matters as well as the text: the unplaced folder's file has an include of
    // its own, which must not add a second fault. It also guards the use of faults[0].
    ASSERT_EQ(faults.size(), 1u) << Lines(faults);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
}

// The second case has a comment line first and spaces around the hash, which tests the line number
// and the loose matching. The third mixes a downward include, one in angle brackets and a quoted
// library folder, and none of them may be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayersOfATree,
    testing::Values(StrayCase{"UpwardInclude", "document/anim_doc.cpp", "#include \"view/anim_view.h\"\n",
                              "document/anim_doc.cpp:1: document includes view"},
                    StrayCase{"UpwardIncludeInABackend", "platform/sdl/x.cpp", "// a\n  #  include \"app/app_globals.h\"\n",
                              "platform/sdl/x.cpp:2: platform includes app"},
                    StrayCase{"DownwardAndLibraryIncludes", "picker/screens.h",
                              "#include \"view/cursor_set.h\"\n#include <SDL2/SDL.h>\n#include \"gtk/gtk.h\"\n", nullptr},
                    StrayCase{"UnplacedFolder", "widgets/button.cpp", "#include \"platform/user.h\"\n",
                              "widgets: a folder the order does not place"}),
    [](const testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

}  // namespace
