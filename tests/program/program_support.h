// The program as a child and a parent meet it: plumwik-headless run in a
// folder of its own with the generated data, and readers for what a run
// leaves behind (page files, the options file, the trace, screenshots).
#pragma once

#include "imaging/dib.h"
#include "document/catalogue.h"
#include "platform/resource_table.h"
#include "runner/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace program_test {

namespace fs = std::filesystem;

// A picture to compare screenshots with: a data file, a cell of one, a
// picture resource of the program, or a screenshot itself.
using Picture = runner::RgbImage;

// Where things are on the 1024 by 768 screen.
struct Spot {
    int x;
    int y;
};
constexpr Spot kStartButton{512, 563};
constexpr Spot kQuitButton{77, 45};
constexpr Spot kPrintButton{917, 45};
constexpr Spot kClearButton{448, 45};
constexpr Spot kFlipButton{513, 45};
constexpr Spot kRemoveButton{578, 45};
constexpr Spot kInfoButton{983, 45};
constexpr Spot kPrevButton{382, 724};
constexpr Spot kNextButton{641, 724};
inline Spot CategoryButton(int category)   // 1 to 8
{
    static const int xs[8] = {150, 215, 280, 345, 619, 684, 749, 814};
    return {xs[category - 1] + 30, 9 + 32};
}
// Sticker button item 1 to 28, its top-left corner.
inline Spot StickerButtonCorner(int item)
{
    if (item <= 9) return {15, 109 + 65 * (item - 1)};
    if (item <= 14) return {15 + 65 * (item - 10), 694};
    if (item <= 19) return {689 + 65 * (item - 15), 694};
    return {949, 629 - 65 * (item - 20)};
}
inline Spot StickerButton(int item)
{
    Spot corner = StickerButtonCorner(item);
    return {corner.x + 30, corner.y + 30};
}
constexpr int kPageLeft = 90;
constexpr int kPageTop = 90;

// A script line that moves the mouse to a spot.
inline std::string MoveTo(Spot spot)
{
    return "move " + std::to_string(spot.x) + " " + std::to_string(spot.y) + "\n";
}

struct Sticker {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t flipped = 0;
};

struct PageFile {
    bool present = false;
    bool valid = false;   // signature and version right
    std::vector<Sticker> stickers;   // bottom-most first
};

struct OptionsFile {
    bool present = false;
    bool valid = false;
    int32_t flip = -1, remove = -1, newSticker = -1, move = -1;
};

inline bool ReadInt(std::istream& in, int32_t* value)
{
    uint8_t bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    *value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

inline bool ReadText(std::istream& in, std::string* text)
{
    int32_t length = 0;
    if (!ReadInt(in, &length) || length < 0 || length > 64) return false;
    text->resize(static_cast<size_t>(length));
    return static_cast<bool>(in.read(text->data(), length));
}

inline PageFile ReadPageFile(const std::string& path)
{
    PageFile page;
    std::ifstream in(path, std::ios::binary);
    if (!in) return page;
    page.present = true;
    std::string signature;
    int32_t version = 0;
    if (!ReadText(in, &signature) || signature != "PLUMWIK3" || !ReadInt(in, &version) || version != 0x300)
        return page;
    page.valid = true;
    Sticker s;
    while (ReadInt(in, &s.index) && ReadInt(in, &s.x) && ReadInt(in, &s.y) && ReadInt(in, &s.depth) &&
           ReadInt(in, &s.flipped))
        page.stickers.push_back(s);
    return page;
}

inline OptionsFile ReadOptionsFile(const std::string& path)
{
    OptionsFile options;
    std::ifstream in(path, std::ios::binary);
    if (!in) return options;
    options.present = true;
    std::string signature;
    int32_t version = 0;
    if (!ReadText(in, &signature) || signature != "STKROPTN" || !ReadInt(in, &version)) return options;
    options.valid = ReadInt(in, &options.flip) && ReadInt(in, &options.remove) && ReadInt(in, &options.newSticker) &&
                    ReadInt(in, &options.move);
    return options;
}

inline void WritePageFile(const std::string& path, const std::vector<Sticker>& stickers)
{
    std::ofstream out(path, std::ios::binary);
    auto put = [&](int32_t v) {
        char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    put(8);
    out.write("PLUMWIK3", 8);
    put(0x300);
    for (const Sticker& s : stickers) {
        put(s.index);
        put(s.x);
        put(s.y);
        put(s.depth);
        put(s.flipped);
    }
}

struct RunResult {
    int status = -1;
    std::string errors;
};

// A scratch folder laid out as the program's run folder: the data files and
// the song, each a link to the generated one, so a test can leave one out or
// put a damaged one in its place.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::set<std::string>& leaveOut = {})
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_root = fs::temp_directory_path() / ("plumwik_program_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "data3");
        fs::path run = PLUMWIK_RUN_DIR;
        for (const auto& entry : fs::directory_iterator(run / "data3")) {
            std::string file = entry.path().filename().string();
            if (!leaveOut.count(file)) fs::create_symlink(entry.path(), m_root / "data3" / file);
        }
        if (!leaveOut.count("Plumwik3.mid") && fs::exists(run / "Plumwik3.mid"))
            fs::create_symlink(run / "Plumwik3.mid", m_root / "Plumwik3.mid");
    }
    ~ProgramFolder()
    {
        if (!::testing::Test::HasFailure()) fs::remove_all(m_root);
    }

    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    const fs::path& Root() const { return m_root; }
    bool Exists(const std::string& name) const { return fs::exists(m_root / name); }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& text) const
    {
        fs::create_directories((m_root / name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    PageFile Page(int page) const { return ReadPageFile(Path(page == 0 ? "save3/buy_me.sav" : "save3/page0" + std::to_string(page) + ".sav")); }
    OptionsFile Options() const { return ReadOptionsFile(Path("options3.dta")); }

    // Runs the script (its text) with the trace from the first instant in
    // trace.txt; a run's status and what it printed on standard error. The
    // settings files are the folder's own, system.conf and
    // config/plumwik/plumwik.conf (none unless a test writes them), so that
    // no file of the machine's changes a run. environment: assignments put
    // before the command ("HOME=/x "); options: the runner's own, before the
    // script ("--set quit=no").
    RunResult Run(const std::string& script, const std::string& scriptName = "script.txt",
                  const std::string& environment = "", const std::string& options = "") const
    {
        Write(scriptName, script);
        std::string command = "cd '" + m_root.string() + "' && PLUMWIK_SYSTEM_CONFIG='" + Path("system.conf") +
                              "' XDG_CONFIG_HOME='" + Path("config") + "' " + environment + "'" PLUMWIK_HEADLESS_PATH
                              "' --trace trace.txt " + options + " " + scriptName + " >stdout.txt 2>stderr.txt";
        int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = Read("stderr.txt");
        return result;
    }

    std::vector<std::string> TraceLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Read("trace.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Trace lines without their time, those that contain the text.
    std::vector<std::string> Traced(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : TraceLines()) {
            size_t space = line.find(' ');
            std::string event = space == std::string::npos ? line : line.substr(space + 1);
            if (event.find(text) != std::string::npos) found.push_back(event);
        }
        return found;
    }

    Picture Shot(const std::string& name) const
    {
        Picture image;
        EXPECT_TRUE(runner::ReadPng(Path(name), &image)) << name;
        EXPECT_EQ(image.width, 1024);
        EXPECT_EQ(image.height, 768);
        return image;
    }

private:
    fs::path m_root;
};

// The runner as a process of its own that a test can hold in the middle of
// its script, to look at what is on the disk at that moment, change the
// world (free the disk) or kill it. Each pause is a `shot NAME` line whose
// file is a named pipe: the runner stops in that line while it writes the
// screenshot, which the test reads only once it has looked.
class PausedRun {
public:
    // inChild runs in the runner's process before the program starts (a user
    // or a mount of its own); a non-zero result ends it with that status.
    PausedRun(const ProgramFolder& folder, const std::string& script, const std::vector<std::string>& pauses,
              const std::function<int()>& inChild = nullptr)
    {
        folder.Write("script.txt", script);
        for (const std::string& pause : pauses) {
            fs::remove(folder.Path(pause));
            mkfifo(folder.Path(pause).c_str(), 0666);
            chmod(folder.Path(pause).c_str(), 0666);   // whatever the mask: a run as another user writes it
        }
        const std::string root = folder.Root().string();
        m_pid = fork();
        if (m_pid != 0) return;
        if (chdir(root.c_str()) != 0) _exit(126);
        if (inChild) {
            if (int failed = inChild()) _exit(failed);
        }
        const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (errors >= 0) dup2(errors, 2);
        execl(PLUMWIK_HEADLESS_PATH, PLUMWIK_HEADLESS_PATH, "--trace", "trace.txt", "script.txt",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ~PausedRun()
    {
        if (m_pipe >= 0) close(m_pipe);
        Kill();
    }
    PausedRun(const PausedRun&) = delete;
    PausedRun& operator=(const PausedRun&) = delete;

    pid_t Pid() const { return m_pid; }

    // Waits (up to 30 s) until the run is held in the pause's line; false
    // when it ended or never got there.
    bool Hold(const std::string& path)
    {
        m_pipe = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (m_pipe < 0) return false;
        // Without a writer yet the pipe may report a hang-up at once: the
        // wait is measured, not counted in polls.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_pipe, POLLIN, 0};
            if (poll(&ready, 1, 20) == 1 && (ready.revents & POLLIN)) return true;
            if (ready.revents) usleep(10000);
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                m_pid = -1;
                return false;
            }
        }
        return false;
    }
    // Lets the run go on. True when it was truly held: the screenshot was
    // larger than the pipe holds, so the runner could not have finished the
    // line before the test had looked.
    bool Release()
    {
        if (m_pipe < 0) return false;
        fcntl(m_pipe, F_SETFL, fcntl(m_pipe, F_GETFL) & ~O_NONBLOCK);
        const long capacity = fcntl(m_pipe, F_GETPIPE_SZ);
        long total = 0;
        char buffer[65536];
        for (ssize_t got; (got = read(m_pipe, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            total += got;
        }
        close(m_pipe);
        m_pipe = -1;
        return capacity > 0 && total > capacity;
    }
    // The run's exit status once it has ended (within 30 s), -1 otherwise.
    int Wait()
    {
        for (int waited = 0; m_pid > 0 && waited < 30000; waited += 10) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                m_pid = -1;
                break;
            }
            usleep(10000);
        }
        return m_pid > 0 ? -1 : m_status;
    }
    void Kill()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = 128 + SIGKILL;
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_status = -1;
};

// Every hint already seen, so no picture dialog stands in the way, unless
// the flip or remove tool's hint is asked for again.
inline void AllHintsSeen(const ProgramFolder& folder, int32_t flip = 0, int32_t remove = 0)
{
    std::string bytes("\x08\0\0\0STKROPTN\0\x03\0\0", 16);
    for (int32_t flag : {flip, remove, 0, 0}) bytes += std::string(1, char(flag)) + std::string(3, '\0');
    folder.Write("options3.dta", bytes);
}


inline Picture FromDib(const CDIB& dib)
{
    Picture picture;
    picture.width = dib.Width();
    picture.height = dib.Height();
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const BYTE* bgr = dib.PixelAddress(x, y);
            uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    return picture;
}

// A generated data file ("s0101.dat" or "\\data3\\s0101.dat"), read by the
// program's own reader; an empty picture when it cannot be read.
inline Picture DataPicture(std::string file)
{
    size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    std::string path = std::string(PLUMWIK_RUN_DIR) + "/data3/" + file;
    CDIB dib(1, 1);
    if (!dib.Load(path.c_str())) return Picture{};
    return FromDib(dib);
}

// Where a sticker centred on a screen point is stored.
inline Sticker Centred(int index, Spot screen)
{
    Picture sticker = DataPicture(StickerImageTable[index]);
    return {index, screen.x - kPageLeft - sticker.width / 2, screen.y - kPageTop - sticker.height / 2, 11, 0};
}

// A picture resource of the program (a packed 24-bit DIB); empty when none.
inline Picture ResourcePicture(const char* name)
{
    static bool registered = false;
    if (!registered) {
        RegisterProgramResources();
        registered = true;
    }
    Picture picture;
    const plat::ResourceEntry* entry = plat::FindResourceEntry("BITMAP", name, 0);
    if (!entry || entry->size < 40) return picture;
    auto le = [&](size_t at) {
        return static_cast<int32_t>(entry->data[at] | entry->data[at + 1] << 8 | entry->data[at + 2] << 16 |
                                    static_cast<uint32_t>(entry->data[at + 3]) << 24);
    };
    int w = le(4), h = le(8);
    size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    if (w <= 0 || h <= 0 || entry->size < 40 + stride * h) return picture;
    picture.width = w;
    picture.height = h;
    picture.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = entry->data + 40 + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * w + x) * 3];
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
        }
    }
    return picture;
}

// The mean difference per colour channel (0 to 255) between a w by h area of
// a at (ax, ay) and one of b at (bx, by); b read right to left when mirrored.
// 255 when an area is not wholly inside its picture.
inline double MeanDifference(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w, int h,
                             bool mirrored = false)
{
    if (w <= 0 || h <= 0 || ax < 0 || ay < 0 || ax + w > a.width || ay + h > a.height) return 255;
    if (bx < 0 || by < 0 || bx + w > b.width || by + h > b.height) return 255;
    double sum = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            uint32_t p = a.Pixel(ax + i, ay + j);
            uint32_t q = mirrored ? b.Pixel(b.width - 1 - (bx + i), by + j) : b.Pixel(bx + i, by + j);
            for (int c = 0; c < 24; c += 8) sum += std::abs(int(p >> c & 0xFF) - int(q >> c & 0xFF));
        }
    }
    return sum / (3.0 * w * h);
}

// The same area of two screenshots.
inline double MeanDifference(const Picture& a, const Picture& b, int x, int y, int w, int h)
{
    return MeanDifference(a, x, y, b, x, y, w, h);
}

// Up to this mean difference per channel two pictures count as the same.
constexpr double kSame = 3.0;
// From this mean difference on they are plainly different.
constexpr double kDifferent = 20.0;

// A picture dialog stands at (332, 204), 360 by 360, its OK button at the
// bottom; the picture above the button is compared.
constexpr int kDialogX = 332;
constexpr int kDialogY = 204;
constexpr int kDialogW = 360;
constexpr int kDialogH = 290;

inline Picture StickerPicture(int index)
{
    return DataPicture(StickerImageTable[index]);
}

// The middle 16 by 16 pixels of a sticker against the screen around a point.
inline double StickerAt(const Picture& shot, int index, Spot centre, bool mirrored = false)
{
    Picture sticker = StickerPicture(index);
    return MeanDifference(shot, centre.x - 8, centre.y - 8, sticker, sticker.width / 2 - 8, sticker.height / 2 - 8,
                          16, 16, mirrored);
}

// The page window on the screen.
constexpr int kPageW = 844;
constexpr int kPageH = 588;

// The page area of two screenshots.
inline double PageDifference(const Picture& a, const Picture& b)
{
    return MeanDifference(a, b, kPageLeft, kPageTop, kPageW, kPageH);
}

inline int CountOf(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

inline double DialogDifference(const Picture& shot, const char* picture)
{
    return MeanDifference(shot, kDialogX, kDialogY, ResourcePicture(picture), 0, 0, kDialogW, kDialogH);
}

}  // namespace program_test
