#include "monkey.h"

#include "document/anim_doc.h"
#include "document/catalogue.h"
#include "imaging/app_directory.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace monkey {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The page window's place on the screen.
constexpr int kPageLeft = 90, kPageTop = 90, kPageRight = 934, kPageBottom = 678;

const char* const kKeys[] = {"Return", "Space", "Escape", "PageUp", "PageDown", "Up", "Down",
                             "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
                             // The page's history, undone more often than redone.
                             "Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+S",
                             // Play from the keyboard: the ring, the page pointer, its clicks.
                             "Tab", "Tab", "Shift+Tab", "Left", "Right", "Shift+Up", "Menu", "Shift+Return"};

class Generator {
public:
    explicit Generator(uint64_t seed) : m_random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void Move(std::ostringstream& out)
    {
        // Most moves stay over the page, where stickers are placed and
        // dragged; the rest reach the picker's buttons around it.
        int x, y;
        if (Below(10) < 6) {
            x = Between(kPageLeft - 20, kPageRight + 20);
            y = Between(kPageTop - 20, kPageBottom + 20);
        } else {
            x = Below(kScreenWidth);
            y = Below(kScreenHeight);
        }
        out << "move " << x << ' ' << y << '\n';
    }

    // A sticker button: the columns left and right of the page and the row below it.
    void MoveToStickerButton(std::ostringstream& out)
    {
        int x, y;
        switch (Below(3)) {
        case 0: x = Between(20, 70), y = Between(114, 678); break;
        case 1: x = Between(954, 1004), y = Between(114, 678); break;
        default: x = Below(2) ? Between(20, 332) : Between(692, 1004), y = Between(699, 748); break;
        }
        out << "move " << x << ' ' << y << '\n';
    }

    // A child's whole gesture, taking a sticker and sticking it on the page;
    // four lines, so that pages fill up to the full-page notice.
    void PlaceSticker(std::ostringstream& out)
    {
        MoveToStickerButton(out);
        out << "click left\n";
        out << "move " << Between(kPageLeft, kPageRight - 1) << ' ' << Between(kPageTop, kPageBottom - 1) << '\n';
        out << "click left\n";
    }

    // Up to `room` input lines (at least one); how many, and whether the
    // last one quits the program.
    int Event(std::ostringstream& out, int room, bool* quits)
    {
        *quits = false;
        const int roll = Below(1000);
        if (roll < 120 && room >= 4) {
            PlaceSticker(out);
            return 4;
        }
        if (roll < 390) {
            Move(out);
        } else if (roll < 500) {
            out << "click left\n";
        } else if (roll < 580) {
            out << "press left\n";
        } else if (roll < 660) {
            out << "release left\n";
        } else if (roll < 705) {
            out << "click right\n";
        } else if (roll < 725) {
            out << (Below(2) ? "press right\n" : "release right\n");
        } else if (roll < 775) {
            out << "key " << (Below(2) ? "PageDown" : "PageUp") << '\n';   // page turns, often
        } else if (roll < 880) {
            // Every key; Q quits, so it comes more rarely than the others.
            const char* key = kKeys[Below(sizeof kKeys / sizeof kKeys[0])];
            if (std::strcmp(key, "Q") == 0 && Below(40) != 0) key = "Return";
            out << "key " << key << '\n';
            *quits = std::strcmp(key, "Q") == 0;
        } else if (roll < 910) {
            out << "answer " << (Below(3) ? "ok" : "cancel") << '\n';
        } else if (roll < 930) {
            out << "activate " << Below(2) << '\n';
        } else if (roll < 999) {
            out << "wait " << (Below(20) ? Below(120) : Between(500, 3000)) << '\n';
        } else if (Below(4) == 0) {
            out << "close\n";
            *quits = true;
        } else {
            out << "wait 1\n";
        }
        return 1;
    }

private:
    std::mt19937_64 m_random;
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24);
}

bool HasHeader(const std::vector<uint8_t>& bytes, const char* signature)
{
    return bytes.size() >= 16 && IntAt(bytes, 0) == 8 && std::memcmp(bytes.data() + 4, signature, 8) == 0 &&
           IntAt(bytes, 12) == 0x300;
}

// A page file as the writer makes it: the header, then whole records of
// stickers that exist and stand where stickers can; flipped 0 or 1.
std::string PageFileProblem(const std::vector<uint8_t>& bytes)
{
    if (!HasHeader(bytes, "PLUMWIK3")) return "its header is wrong";
    if ((bytes.size() - 16) % 20 != 0) return "it ends inside a record";
    const size_t count = (bytes.size() - 16) / 20;
    if (count > static_cast<size_t>(kMaxPageStickers)) return std::to_string(count) + " stickers";
    for (size_t k = 0; k < count; ++k) {
        const size_t at = 16 + 20 * k;
        const int32_t index = IntAt(bytes, at), x = IntAt(bytes, at + 4), y = IntAt(bytes, at + 8);
        const int32_t depth = IntAt(bytes, at + 12), flipped = IntAt(bytes, at + 16);
        if (!IsStickerIndex(index)) return "record " + std::to_string(k) + " names no sticker";
        if (!IsStickerPlace(x, y)) return "record " + std::to_string(k) + " stands off the page";
        if (depth < 10) return "record " + std::to_string(k) + " is no sticker's depth";
        if (flipped != 0 && flipped != 1) return "record " + std::to_string(k) + " has flipped " + std::to_string(flipped);
    }
    return std::string();
}

}  // namespace

Script MakeScript(uint64_t seed, int events)
{
    Generator generator(seed);
    std::ostringstream out;
    Script script;
    out << "# monkey seed " << seed << '\n';
    // Past the title screen first, so that most events meet the main screen.
    out << "key Return\n";
    script.events = 1;
    while (script.events < events && !script.quits) script.events += generator.Event(out, events - script.events, &script.quits);
    script.text = out.str();
    return script;
}

FolderReport CheckFolder(const std::string& folder)
{
    FolderReport report;
    auto problem = [&](const std::string& text) {
        report.valid = false;
        report.problems.push_back(text);
    };
    const std::filesystem::path root(folder);
    for (int page = 0; page < kPageCount; ++page) {
        std::string name = PageFileTable[page];
        for (char& c : name)
            if (c == '\\') c = '/';
        const std::filesystem::path path = root / name.substr(1);
        if (!std::filesystem::exists(path)) continue;
        const std::vector<uint8_t> bytes = ReadFile(path);
        const std::string wrong = PageFileProblem(bytes);
        if (!wrong.empty()) {
            problem(path.string() + ": " + wrong);
            continue;
        }
        // And the program's own reader takes all of it.
        const std::string saved = AppDirectory;
        AppDirectory = folder;
        CAnimDoc doc;
        const bool read = doc.ReadSprites(path.string());
        AppDirectory = saved;
        const int stickers = doc.GetSpriteList().Count();
        if (!read || stickers != static_cast<int>((bytes.size() - 16) / 20))
            problem(path.string() + ": the reader took " + std::to_string(stickers) + " of its stickers");
        report.stickersPerPage.push_back(stickers);
    }
    const std::filesystem::path options = root / "options3.dta";
    if (std::filesystem::exists(options)) {
        report.optionsFound = true;
        const std::vector<uint8_t> bytes = ReadFile(options);
        if (bytes.size() != 32 || !HasHeader(bytes, "STKROPTN")) {
            problem(options.string() + ": not a whole options file");
        } else {
            for (size_t at = 16; at < 32; at += 4) {
                const int32_t flag = IntAt(bytes, at);
                if (flag != 0 && flag != 1) problem(options.string() + ": a flag of " + std::to_string(flag));
            }
        }
    } else {
        problem(options.string() + ": missing");
    }
    if (std::filesystem::is_directory(root / "save3")) {
        for (const auto& entry : std::filesystem::directory_iterator(root / "save3"))
            if (entry.path().extension() == ".tmp") problem(entry.path().string() + ": a temporary left behind");
    }
    return report;
}

}  // namespace monkey
