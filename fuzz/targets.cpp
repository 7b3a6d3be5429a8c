/*
 * Feeds arbitrary bytes to the program's readers of pictures, pages, options, streams, songs,
 * dialog templates, scripts and settings, and aborts when a result breaks a rule the reader has to
 * keep. Readers that take a CFile get the bytes from memory, those that take a path get them
 * through a file in a work folder, and the others get the buffer or a string. A refused input is a
 * normal outcome: the checks then ask that nothing half-read is left behind or that a reason is
 * given. The work folder and the static pictures outlive one input, so a target writes its own
 * input files anew before reading them. The two page targets also need PreparePageFolder first,
 * for the application directory and the sticker pictures.
 */
#include "targets.h"

#include "audio/midi_file.h"
#include "diagnostics/log.h"
#include "document/anim_doc.h"
#include "document/binary_stream.h"
#include "document/kept_page.h"
#include "imaging/dib.h"
#include "imaging/dib_section.h"
#include "imaging/file.h"
#include "document/catalogue.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "imaging/app_directory.h"
#include "settings/options.h"
#include "settings/settings.h"

#include "runner/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzz {

namespace {

// A broken promise: say which and stop, so the fuzzer keeps the input.
[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) Broken(what);
}

// The bytes as a CFile, read the way the mapped file manager reads: a short
// read delivers what is there and says false.
class MemoryFile : public CFile {
public:
    // The bytes are not copied, so they must outlive this object. The size is capped at 1 << 30 so
    // that every position also fits the signed LONG that Tell returns.
    MemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<DWORD>(std::min<size_t>(size, 1u << 30))) {}
    HANDLE OpenRead(const char*) override { return nullptr; }
    HANDLE OpenWrite(const char*) override { return nullptr; }
    bool Close() override { return true; }
    bool Read(void* buffer, DWORD count, DWORD* delivered) override
    {
        bool whole = true;
        // The unsigned subtraction cannot wrap, because Read and Seek both keep m_position at or
        // below m_size. With 10 bytes, position 8 and a request for 4, count becomes 2, two bytes
        // are delivered and the result is false.
        if (m_size - m_position < count) {
            count = m_size - m_position;
            whole = false;
        }
        if (count) std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        if (delivered) *delivered = count;
        // A request for zero bytes also answers false, even though nothing was missing.
        return whole && count > 0;
    }
    bool Seek(LONG offset, int origin) override
    {
        // Origin 2 counts backwards from the end: with 100 bytes, an offset of 10 leads to 90. The
        // sums are done in 64 bits so that a large offset cannot overflow before the range check.
        int64_t next = origin == 0 ? offset : origin == 1 ? int64_t(m_position) + offset : int64_t(m_size) - offset;
        // An unknown origin is refused before the position is touched.
        if (origin < 0 || origin > 2) return false;
        if (next < 0 || next > int64_t(m_size)) {
            // A seek out of range fails but still moves, to the nearer end of the data. This keeps
            // the position within the size, which the subtraction in Read depends on.
            m_position = next < 0 ? 0 : m_size;
            return false;
        }
        m_position = static_cast<DWORD>(next);
        return true;
    }
    LONG Tell() override { return static_cast<LONG>(m_position); }
    DWORD GetLength() override { return m_size; }
    bool Write(const void*, DWORD, DWORD*) override { return false; }

private:
    const uint8_t* m_data;
    DWORD m_size;
    DWORD m_position = 0;
};

// A private folder for the file-based readers, on a memory file system when
// there is one; it serves as the application directory.
const std::string& WorkFolder()
{
    // Made on the first call and then kept for the whole process. mkdtemp replaces the six X's in
    // place, so several fuzzers running side by side each get a folder of their own.
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        pattern += "/plumwik-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) Broken("no folder to work in");
        return pattern;
    }();
    // The static makes the registration happen once. It comes after folder is complete, and exit
    // work runs in reverse order, so the handler still finds the string alive.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed before the check, because buffered bytes may fail to reach the disk only when they
    // are flushed.
    out.close();
    Expect(!out.fail(), "the input could not be written to the work folder");
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // Opened at its end, so that tellg gives the size. A file that cannot be opened comes back as
    // an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A small 24-bit "Q3" picture, a magenta pixel at its top-left corner.
std::vector<uint8_t> StickerPicture(int width, int height, uint32_t colour)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (3 * width + 3) & ~3;
    std::vector<uint8_t> out = {'Q', '3'};
    // The 54 is what stands before the pixels: 14 bytes up to and including the offset field, then
    // a header of 40 that the six zero fields below complete.
    PutLE(out, 54 + stride * height, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, width, 4);
    PutLE(out, height, 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
    // The bottom row goes first, so the row with the magenta corner, y == 0, is the last one
    // written.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // The highest of the three colour bytes is written first, so 0x00102030 goes out as 10
            // 20 30; magenta is the same in either order.
            const uint32_t p = (x == 0 && y == 0) ? 0x00FF00FFu : colour;
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p));
        }
        for (int pad = 3 * width; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

// Turns a name from the program's tables into a path in the work folder. No separator is put
// between them, so the name must bring its own at the front. Only the part after the folder has
// its backslashes replaced.
std::string HostName(const char* name)
{
    std::string path = WorkFolder() + name;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(WorkFolder().size()), path.end(), '\\', '/');
    return path;
}

// The work folder as the application directory, with a picture for every
// sticker of the catalogue (sizes vary with the index) and the save folder.
void PreparePageFolder()
{
    // Done once per process; later inputs reuse the pictures.
    static const bool prepared = [] {
        AppDirectory = WorkFolder();
        mkdir((WorkFolder() + "/data3").c_str(), 0700);
        mkdir((WorkFolder() + "/save3").c_str(), 0700);
        for (int i = 0; i < kStickerCount; ++i) {
            // Sticker 25, for example, is 3 wide and 9 high (25 % 23 = 2, 25 % 17 = 8) in colour
            // 0x0050A0F0, five times the base colour.
            const std::vector<uint8_t> picture = StickerPicture(1 + i % 23, 1 + i % 17, 0x00102030u * (i % 7 + 1));
            WriteFile(HostName(StickerImageTable[i]), picture.data(), picture.size());
        }
        return true;
    }();
    (void)prepared;
}

struct Sticker {
    int32_t index, x, y;
    bool flipped;
    bool operator==(const Sticker&) const = default;
};

// Copies the stickers out in list order, so comparing two results also compares which sticker lies
// in front of which.
std::vector<Sticker> StickersOf(CAnimDoc& doc)
{
    std::vector<Sticker> out;
    CSpriteList& list = doc.GetSpriteList();
    for (CSprite* s = list.First(); s; s = list.Next())
        out.push_back({s->GetCatalogueIndex(), s->GetX(), s->GetY(), s->IsFlipped()});
    return out;
}

// Composes the page as the view does: each sprite's part inside the page,
// from the back to the front, then asks what lies under a few points.
void ComposeAndHitTest(CAnimDoc& doc)
{
    // One page serves every input and is not cleared in between; that does no harm, since its
    // pixels are not compared with anything.
    static CDIB page(844, 588);
    const RECT whole = page.GetRect();
    CSpriteList& list = doc.GetSpriteList();
    for (CSprite* s = list.First(); s; s = list.Next()) {
        const RECT rect = s->GetRect();
        RECT part{};
        // A sprite wholly outside the page has no common part and is not drawn, but the points at
        // its place are still asked for.
        if (IntersectRect(&part, &whole, &rect)) s->Draw(&page, &part);
        list.FindAt(s->GetX(), s->GetY());
        list.FindAt(s->GetX() + 1, s->GetY() + 1);
    }
    list.FindAt(0, 0);
    // The last pixel of the 844 by 588 page.
    list.FindAt(843, 587);
}

// Switches the log off for the length of a scope. The destructor puts the old value back on every
// way out, including an exception.
class QuietLog {
public:
    QuietLog() : m_saved(LogEnabled) { LogEnabled = 0; }
    ~QuietLog() { LogEnabled = m_saved; }

private:
    int m_saved;
};

// Draws a section both ways, as the picker's faces and the dialogs do.
class CopyingSection : public CDIBSection {
public:
    explicit CopyingSection(bool byCopy) { m_bDrawByCopy = byCopy; }
};

void DrawSection(CDIBSection& section)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // The negative x puts the left edge of the section outside the bitmap, so the drawing has to
    // cope with being cut off.
    section.Draw(dc, POINT{-3, 2});
    // Read as origin and size this is 5 by 5 pixels from (1, 1), not the 4 by 4 that left, top,
    // right and bottom would give.
    RECT area{1, 1, 5, 5};   // origin and size
    section.Draw(dc, POINT{0, 0}, &area);
    // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
    // is still selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

// Runs the same bytes through two readers, the sprite's and the section's. Each attempt gets a new
// MemoryFile, because reading moves the position. Most drawing results are not looked at: those
// calls are there to bring out crashes and bad memory accesses.
void PictureFile(const uint8_t* data, size_t size)
{
    QuietLog quiet;
    {
        CSprite sprite;
        MemoryFile file(data, size);
        if (sprite.Load(file)) {
            Expect(sprite.Width() > 0 && sprite.Height() > 0, "a picture read without a size");
            static CDIB target(64, 48);
            // Places the corner outside the target, so that the part drawn begins inside the
            // picture and not at its first pixel.
            sprite.MoveTo(-2, -1);
            const RECT clip = target.GetRect();
            const RECT rect = sprite.GetRect();
            RECT part{};
            if (IntersectRect(&part, &clip, &rect)) {
                sprite.Draw(&target, &part);
                sprite.ToggleFlip();
                sprite.Draw(&target, &part);
            }
            sprite.HitTest(0, 0);
            // The sprite's last pixel: moved by (-2, -1), column Width() - 1 lies at Width() - 3
            // and row Height() - 1 at Height() - 2.
            sprite.HitTest(sprite.Width() - 3, sprite.Height() - 2);
            sprite.Blit(&target, 10, 10, sprite.Width(), sprite.Height(), 0, 0, NO_KEY);
            sprite.BlitMirrored(&target, 5, 7, sprite.Width(), sprite.Height(), 1, 1, kTransparentKey);
            DWORD pixel = 0;
            sprite.GetPixel(sprite.Width() - 1, sprite.Height() - 1, &pixel);
        }
    }
    for (bool byCopy : {false, true}) {
        CopyingSection section(byCopy);
        MemoryFile file(data, size);
        const bool read = section.ReadSection(file, nullptr);
        // Asked for before the result is looked at: a section whose read failed must still answer
        // these.
        section.Width();
        section.Height();
        if (read) {
            Expect(section.Bits() != nullptr && section.Width() > 0 && section.Height() > 0, "a section read without pixels");
            DrawSection(section);
        } else {
            // A section that was refused must decline by itself, before it has any use for the DC,
            // which is null here.
            Expect(!section.Draw(nullptr, POINT{0, 0}), "a refused section drew");
        }
    }
}

// Read, draw, save, read back: what was read is what is written, and it
// comes back the same.
void PageFile(const uint8_t* data, size_t size)
{
    QuietLog quiet;
    PreparePageFolder();
    const std::string input = WorkFolder() + "/save3/input.sav";
    const std::string saved = WorkFolder() + "/save3/page01.sav";
    WriteFile(input, data, size);
    CAnimDoc doc;
    const bool headerRight = doc.ReadSprites(input);
    const std::vector<Sticker> read = StickersOf(doc);
    // Holds for a damaged file as well: the reader may stop early, but may not add more than the
    // page's limit.
    Expect(read.size() <= static_cast<size_t>(kMaxPageStickers), "more stickers than a page holds");
    if (!headerRight) Expect(read.empty(), "a refused page added stickers");
    for (const Sticker& s : read) Expect(IsStickerIndex(s.index) && IsStickerPlace(s.x, s.y), "a sticker no page could have");
    ComposeAndHitTest(doc);
    Expect(doc.WriteSprites(saved), "the page read could not be saved");
    // A fresh document, so that nothing of the first read can hide a loss in the saved file.
    CAnimDoc again;
    Expect(again.ReadSprites(saved), "the saved page was refused");
    Expect(StickersOf(again) == read, "the saved page read back different");
}

// Whatever the file held, afterwards it reads back as the flags in memory
// and a second start changes neither the file nor the flags.
void OptionsFile(const uint8_t* data, size_t size)
{
    QuietLog quiet;
    const std::string path = WorkFolder() + "/options3.dta";
    WriteFile(path, data, size);
    { CInitialization first(WorkFolder()); }
    // Copied out now because the flags are globals that the second start may set again. The first
    // object is already gone here, so the file is read as it leaves it.
    const int32_t flags[4] = {bShowFlipStkr, bShowRemoveStkr, bShowNewStkr, bShowMoveStkr};
    const std::vector<uint8_t> after = ReadFile(path);
    Expect(after.size() >= 32, "the options file was left short");
    { CInitialization second(WorkFolder()); }
    const int32_t again[4] = {bShowFlipStkr, bShowRemoveStkr, bShowNewStkr, bShowMoveStkr};
    Expect(std::equal(flags, flags + 4, again), "the options file does not hold the flags");
    Expect(ReadFile(path) == after, "a good options file was rewritten");
}

// The bytes read as a run of integers and strings (the first byte says which
// comes when); what was read, written again, gives the same bytes, except
// that a string cut short by the end of the file comes back zero-padded.
void BinaryStream(const uint8_t* data, size_t size)
{
    QuietLog quiet;
    const std::string path = WorkFolder() + "/stream.bin";
    const std::string copy = WorkFolder() + "/stream-copy.bin";
    WriteFile(path, data, size);
    // Bit k % 8 of the first byte decides item k. With 0x05, items 0 and 2 are strings, then 8 and
    // 10, and the others are integers. The byte is still read as part of the data too.
    const unsigned pattern = size ? data[0] : 0;
    std::vector<std::string> strings;
    std::vector<int32_t> ints;
    std::vector<bool> kinds;   // true: a string
    try {
        CBinaryInStream in(path);
        // The loop has no end of its own: it runs until a read throws, either because the stream
        // gives out or because a string's length cannot be allocated.
        for (unsigned k = 0;; ++k) {
            const bool isString = (pattern >> (k % 8)) & 1;
            if (isString) strings.push_back(in.ReadString());
            else ints.push_back(in.ReadInt());
            // Reached only if the read succeeded, so kinds matches the two value lists exactly and
            // the replay below cannot run past either.
            kinds.push_back(isString);
        }
    } catch (const StreamError&) {
    } catch (const std::length_error&) {
    } catch (const std::bad_alloc&) {
    }
    {
        // The inner scope ends the stream's life before the copy is read back.
        CBinaryOutStream out(copy);
        size_t s = 0, i = 0;
        for (bool isString : kinds) {
            if (isString) out.WriteString(strings[s++]);
            else out.WriteInt(ints[i++]);
        }
    }
    const std::vector<uint8_t> written = ReadFile(copy);
    // Only the last item can be a cut string, since any further read would have thrown. If it
    // claims 10 characters and 3 were left, it comes back as those 3 and 7 zeros; all 10 are left
    // out of the comparison, not just the zeros.
    const size_t padded = !kinds.empty() && kinds.back() ? strings.back().size() : 0;
    const size_t compared = written.size() - padded;
    // The size is tested first, which keeps std::equal from reading past the input.
    Expect(compared <= size && std::equal(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(compared), data),
           "what was read, written again, differs");
}

void MidiFile(const uint8_t* data, size_t size)
{
    const std::string path = WorkFolder() + "/song.mid";
    WriteFile(path, data, size);
    MIDI_PLAYER song;
    // Null means success; otherwise the result is the sentence that describes the problem.
    const char* problem = LoadMidiFile(path.c_str(), song);
    if (!problem) {
        Expect(song.format == 0 || song.format == 1, "a format other than 0 or 1 accepted");
        Expect(song.trackCount >= 0 && song.division >= 0, "a header out of range accepted");
        for (int t = 0; t < song.trackCount; ++t) {
            const MIDI_TRACK& track = song.tracks[t];
            Expect(track.length > 0 && track.data && track.totalTicks >= 0, "a track out of range accepted");
            // A track's data comes out of the file, so a greater length would mean that a length
            // field was believed unchecked.
            Expect(static_cast<size_t>(track.length) <= size, "a track longer than the file");
        }
    } else {
        Expect(std::strlen(problem) > 0, "a failure without its sentence");
        Expect(!song.tracks, "tracks left behind by a failure");
    }
    // Called after a failure too, so releasing a song without tracks has to work.
    ReleaseMidiSong(song);
}

void DialogTemplate(const uint8_t* data, size_t size)
{
    plat::DialogTemplateInfo info;
    // Copied to a buffer of exactly its size, so a read past it is seen.
    std::vector<uint8_t> exact(data, data + size);
    if (plat::ReadDialogTemplate(exact.data(), exact.size(), &info)) {
        // An item takes up at least one byte of the template, so a higher count would mean items
        // read from nowhere.
        Expect(info.items.size() <= size, "more items than bytes");
    }
}

void RunnerScript(const uint8_t* data, size_t size)
{
    // Built with its length, so a zero byte in the input is part of the script and does not end
    // it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<runner::Command> commands;
    runner::ParseError error;
    if (runner::ParseScript(text, &commands, &error)) {
        for (const runner::Command& c : commands) Expect(c.line >= 1, "a command without its line");
    } else {
        Expect(error.line >= 1 && !error.message.empty(), "a bad line without its number or message");
    }
}

// The settings reader takes any bytes as a file: every problem is one short
// line with its place, and every key ends with a value its table allows.
void SettingsFile(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    settings::SettingsReader reader;
    // The same text goes in as the system's file and then as the user's, so both ways in are tried
    // and Problems covers both.
    reader.ReadSystemText("system.conf", text);
    reader.ReadUserText("user.conf", text);
    for (const std::string& problem : reader.Problems()) {
        Expect(problem.size() < 300, "a problem line of any length");
        Expect(problem.find('\n') == std::string::npos, "a problem of more than one line");
    }
    const settings::Settings& result = reader.Result();
    // Goes by the table and not by the input, so keys the text never mentions are checked as well.
    for (const settings::KeySpec& key : settings::Keys()) {
        const std::string& value = result.Text(key.name);
        if (key.kind == settings::ValueKind::Number) {
            // The text must be the plain form of the number: "007" would read as 7 and not match.
            Expect(std::to_string(result.Number(key.name)) == value, "a number that is not one");
            Expect(result.Number(key.name) >= key.low && result.Number(key.name) <= key.high, "a number out of range");
        } else if (key.kind == settings::ValueKind::Choice) {
            // The bars at both ends make only whole entries match: among "|on|off|", "|of|" is not
            // found though "off" begins with it.
            const std::string choices = std::string("|") + key.choices + "|";
            Expect(!value.empty() && choices.find("|" + value + "|") != std::string::npos, "a choice not in the table");
        }
    }
}

// A restart that finds the kept page beside an empty page: reading it never
// changes the page or its file; a sound one comes back on the first undo
// exactly as it was written, anything else leaves nothing to undo.
void KeptPage(const uint8_t* data, size_t size)
{
    QuietLog quiet;
    PreparePageFolder();
    const char* page = PageFileTable[g_PageIndex.GetPage()];
    const std::string pageFile = HostName(page);
    {
        CAnimDoc empty;
        // Gives LoadPage an empty page to find, so any sticker that turns up later can only come
        // from the kept page.
        Expect(empty.WriteSprites(pageFile), "the empty page could not be written");
    }
    const std::vector<uint8_t> pageBytes = ReadFile(pageFile);
    WriteFile(KeptPagePath(pageFile), data, size);
    CAnimDoc doc;
    doc.LoadPage();
    // The kept page may only enter the history here, not the page itself.
    Expect(doc.CurrentState().empty(), "reading the kept page changed the page");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PageState decoded;
    std::string why;
    // The decoder is also called directly, as the measure of what LoadPage should have made of the
    // same bytes.
    const bool sound = DecodeKeptPage(bytes, &decoded, &why);
    Expect(sound || !why.empty(), "a kept page refused without a reason");
    const bool undone = doc.StepHistory(HistoryStep::Undo);
    // A kept page that is sound but empty offers nothing to undo either, since it equals the page
    // already there.
    Expect(undone == (sound && !decoded.empty()), "the first undo does not bring back the kept page");
    if (undone) {
        Expect(doc.CurrentState() == decoded, "the kept page came back different");
        // Each page has one accepted encoding: bytes that decode but would be written differently
        // must have been refused.
        Expect(EncodeKeptPage(decoded) == bytes, "a kept page accepted in a form of its own");
        ComposeAndHitTest(doc);
        Expect(doc.StepHistory(HistoryStep::Redo) && doc.CurrentState().empty(), "the redo is not the empty page");
    }
    Expect(ReadFile(pageFile) == pageBytes, "the page file was touched");
}

// Pairs each target with a name for choosing it at run time. fuzzer.cpp takes its function from a
// macro and does not read this table, so a new target has to be entered here separately.
const Target kTargets[] = {
    {"picture", PictureFile},
    {"page_file", PageFile},
    {"options", OptionsFile},
    {"binary_stream", BinaryStream},
    {"midi", MidiFile},
    {"dialog_template", DialogTemplate},
    {"script", RunnerScript},
    {"settings", SettingsFile},
    {"kept_page", KeptPage},
};
const size_t kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);

}  // namespace fuzz
