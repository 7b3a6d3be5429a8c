// Saving a page while the world goes wrong: the saving process killed at any
// moment, a folder that cannot be written, a disk that fills up. Every time
// the page file reads back whole, as one of the versions written, and the
// next save once the fault is gone succeeds. (What a save finds left under
// the temporary's name, links included, is in tests/document.)
#include "document/anim_doc.h"
#include "document/test_pictures.h"
#include "document/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testpics;

namespace {

// Version k of the changing page: 1 to 5 stickers, the first one standing at
// (k mod 844, k / 844) on the page, so the file itself says which version it is.
constexpr int32_t kVersionsPerRound = 10000;

void MakeVersion(CAnimDoc& doc, int32_t k)
{
    doc.GetSpriteList().Clear();
    const int count = 1 + k % 5;
    for (int j = 0; j < count; ++j) {
        const POINT place = j == 0 ? POINT{k % 844, k / 844} : POINT{10 * j, 7 * j};
        CSprite* s = doc.NewSticker(StickerImageTable[j % 4], j % 4, place);
        if (s) s->SetFlipped(j % 2);
    }
}

int32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
}

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 4; ++k) dir.WritePicture(StickerImageTable[k], Picture(6 + k, 5, 0x00203040u * (k + 1)));
        std::filesystem::create_directories(dir.Host("\\save3"));
    }
    std::string PagePath() const { return AppDirectory + PageFileTable[1]; }
    std::filesystem::path PageFile() const { return dir.Host(PageFileTable[1]); }
    std::filesystem::path Temporary() const { return dir.Host(std::string(PageFileTable[1]) + ".tmp"); }

    // The bytes version k is saved as, written here through the page writer.
    std::vector<uint8_t> VersionBytes(int32_t k)
    {
        CAnimDoc doc;
        MakeVersion(doc, k);
        const std::string reference = (dir.Path() / "reference.sav").string();
        EXPECT_TRUE(doc.WriteSprites(reference));
        return ReadBytes(reference);
    }

    // The version the page file holds, or -1 when it holds none whole.
    int32_t VersionOnDisk()
    {
        const std::vector<uint8_t> bytes = ReadBytes(PageFile());
        if (bytes.size() < 16 + 20) return -1;
        const int32_t k = LittleEndian(bytes, 20) + 844 * LittleEndian(bytes, 24);
        return bytes == VersionBytes(k) ? k : -1;
    }

    ScratchDir dir;
};

// A helper process saves a changing page over and over (version k of round r
// is r * 10000 + k) and is killed at a random moment; what it leaves must be
// whole, one of the versions some round wrote, and the next save must work.
TEST_F(SaveFaults, KilledAtRandomMomentsThePageIsAlwaysOneVersionWhole)
{
    const char* fixed = std::getenv("PLUMWIK_KILL_SEED");
    const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("PLUMWIK_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    constexpr int kRounds = 40;
    int staleTemporaries = 0;
    int32_t newestSeen = -1;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::fflush(nullptr);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            CAnimDoc doc;
            const int32_t last = (round + 1) * kVersionsPerRound - 2;
            for (int32_t k = round * kVersionsPerRound;; k = std::min(k + 1, last)) {
                MakeVersion(doc, k);
                if (!doc.WriteSprites(PagePath())) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with " << WEXITSTATUS(status);
        if (std::filesystem::exists(std::filesystem::symlink_status(Temporary()))) ++staleTemporaries;

        if (std::filesystem::exists(PageFile())) {
            const int32_t k = VersionOnDisk();
            ASSERT_GE(k, 0) << "the page file is not one version whole";
            ASSERT_LT(k, (round + 1) * kVersionsPerRound) << "a version no round wrote";
            ASSERT_GE(k, newestSeen) << "an older version came back";
            newestSeen = k;
            CAnimDoc read;
            ASSERT_TRUE(read.ReadSprites(PagePath()));
            ASSERT_EQ(read.GetSpriteList().Count(), 1 + k % 5);
        }
        // The next save, over whatever the kill left, succeeds.
        CAnimDoc next;
        MakeVersion(next, (round + 1) * kVersionsPerRound - 1);
        ASSERT_TRUE(next.WriteSprites(PagePath()));
        ASSERT_EQ(VersionOnDisk(), (round + 1) * kVersionsPerRound - 1);
        ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Temporary())));
        newestSeen = (round + 1) * kVersionsPerRound - 1;
    }
    RecordProperty("stale_temporaries", staleTemporaries);
    std::printf("%d of %d kills left a temporary behind\n", staleTemporaries, kRounds);
}

// Runs fn in a child process and gives its exit status (or 128 + signal).
template <typename Fn>
int InChild(Fn fn)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(fn());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder the program may read but not write. Root may write everywhere, so
// then the save runs as the unprivileged user "nobody".
TEST_F(SaveFaults, ReadOnlyFolderRefusesTheSaveAndKeepsThePage)
{
    CAnimDoc doc;
    MakeVersion(doc, 7);
    ASSERT_TRUE(doc.WriteSprites(PagePath()));
    const std::vector<uint8_t> saved = ReadBytes(PageFile());
    MakeVersion(doc, 8);
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    std::filesystem::permissions(dir.Path(), readOnly | perms::owner_write);
    std::filesystem::permissions(dir.Host("\\save3"), readOnly);
    const int result = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
        return doc.WriteSprites(PagePath()) ? 1 : 0;
    });
    std::filesystem::permissions(dir.Host("\\save3"), readOnly | perms::owner_write);
    EXPECT_EQ(result, 0) << "1: the save said it worked; 2: no unprivileged user";
    EXPECT_EQ(ReadBytes(PageFile()), saved);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Temporary())));
    EXPECT_TRUE(doc.WriteSprites(PagePath())) << "writable again";
    EXPECT_EQ(VersionOnDisk(), 8);
}

// The disk refuses the file at every length it could be cut at: files of this
// process cannot grow past the limit (an error, not the signal).
TEST_F(SaveFaults, DiskFullAtEveryLengthKeepsThePage)
{
    CAnimDoc doc;
    MakeVersion(doc, 1);
    ASSERT_TRUE(doc.WriteSprites(PagePath()));
    const std::vector<uint8_t> saved = ReadBytes(PageFile());
    MakeVersion(doc, 4);   // five stickers: 116 bytes
    const size_t size = VersionBytes(4).size();
    ASSERT_EQ(size, 116u);
    for (size_t limit = 0; limit < size; ++limit) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes");
        const int result = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limited{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return 2;
            return doc.WriteSprites(PagePath()) ? 1 : 0;
        });
        ASSERT_EQ(result, 0);
        ASSERT_EQ(ReadBytes(PageFile()), saved);
        ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Temporary())));
    }
    EXPECT_TRUE(doc.WriteSprites(PagePath()));
    EXPECT_EQ(VersionOnDisk(), 4);
}

// A real file system that is full: a small memory file system over the save
// folder, in a mount namespace of a child's own. Where the system lets no
// test mount one, the limit above stands in for it.
TEST_F(SaveFaults, FullFileSystemKeepsThePageAndTakesTheNextSave)
{
    constexpr int kCannotMount = 77;
    const std::string save = dir.Host("\\save3").string();
    const int result = InChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", save.c_str(), "tmpfs", 0, "size=16k") != 0)
            return kCannotMount;
        CAnimDoc doc;
        MakeVersion(doc, 2);
        if (!doc.WriteSprites(PagePath())) return 10;
        const std::vector<uint8_t> saved = ReadBytes(PageFile());
        // Fill what is left, to the last byte.
        {
            std::ofstream filler(save + "/filler", std::ios::binary);
            const std::vector<char> block(512, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
        }
        {
            std::ofstream filler(save + "/filler-bytes", std::ios::binary);
            while (filler.put('x')) filler.flush();
        }
        MakeVersion(doc, 4);
        if (doc.WriteSprites(PagePath())) return 11;
        if (ReadBytes(PageFile()) != saved) return 12;
        if (std::filesystem::exists(std::filesystem::symlink_status(Temporary()))) return 13;
        std::filesystem::remove(save + "/filler");
        if (!doc.WriteSprites(PagePath())) return 14;
        if (ReadBytes(PageFile()).size() != 116u) return 15;
        return 0;
    });
    if (result == kCannotMount) GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(result, 0) << "10: first save; 11: the full disk's save said it worked; 12: the page changed; "
                            "13: a temporary left; 14: the save after freeing room; 15: its size";
}

}  // namespace
