// The named mutex on its lock file: who sees it existing, ownership, and that
// it goes with the last process holding it, also one that was killed.
#include "platform/files.h"
#include "platform/instance_channel.h"
#include "platform/mutex.h"
#include "platform/system.h"
#include "temp_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <vector>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// While set, every lock request of this process fails as on a file system
// that has no locks.
std::atomic<int> g_lockError{0};
}  // namespace

// Stands in for the C library's fcntl in this test program, so a file system
// without locks can be shown; everything else passes straight to the kernel.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    const long argument = va_arg(args, long);
    va_end(args);
    if (g_lockError && (command == F_OFD_SETLK || command == F_SETLK)) {
        errno = g_lockError;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fcntl, fd, command, argument));
}

namespace {

constexpr const char* kName = "PlumwikClass3S-7c1e0a94-5b3d-4f2a-8e61-2d9b7a0c4e35";

struct Created {
    HANDLE handle;
    bool existed;
};

Created Create(const char* name, BOOL owner = TRUE)
{
    SetLastError(12345);
    HANDLE h = CreateMutexA(nullptr, owner, name);
    return {h, GetLastError() == ERROR_ALREADY_EXISTS};
}

// Runs body in a child process that stays until the returned pipe is closed
// or it is killed; returns once body has run.
pid_t Hold(const char* name, int* release)
{
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        HANDLE h = CreateMutexA(nullptr, TRUE, name);
        ReleaseMutex(h);
        char c = h ? '1' : '0';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        // Stays until the parent closes its end.
        while (read(hold[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char c = 0;
    const bool ok = read(ready[0], &c, 1) == 1 && c == '1';
    close(ready[0]);
    *release = hold[1];
    return ok ? pid : -1;
}

class NamedMutex : public ::testing::Test {
protected:
    TempRuntimeFolder m_runtime;
};

TEST_F(NamedMutex, FirstCreatorOwnsItAndLaterOnesSeeItExisting)
{
    const Created first = Create(kName);
    ASSERT_NE(first.handle, nullptr);
    EXPECT_FALSE(first.existed);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    const Created second = Create(kName);
    ASSERT_NE(second.handle, nullptr);
    EXPECT_TRUE(second.existed);
    // Only the creator owned it; giving up what one does not own fails.
    EXPECT_FALSE(ReleaseMutex(second.handle));
    EXPECT_TRUE(ReleaseMutex(first.handle));
    EXPECT_FALSE(ReleaseMutex(first.handle));

    // Released, it still exists while a handle is open.
    const Created third = Create(kName);
    EXPECT_TRUE(third.existed);
    CloseHandle(third.handle);
    CloseHandle(second.handle);
    CloseHandle(first.handle);
}

TEST_F(NamedMutex, GoesWithTheLastHandle)
{
    Created a = Create(kName);
    ReleaseMutex(a.handle);
    Created b = Create(kName);
    EXPECT_TRUE(b.existed);
    CloseHandle(a.handle);
    Created c = Create(kName);
    EXPECT_TRUE(c.existed) << "b still holds it";
    CloseHandle(b.handle);
    CloseHandle(c.handle);
    Created d = Create(kName);
    EXPECT_FALSE(d.existed);
    CloseHandle(d.handle);
}

TEST_F(NamedMutex, DifferentNamesAreDifferentMutexes)
{
    Created a = Create(kName);
    Created b = Create("PlumwikClass3-another");
    Created c = Create("Global\\with/odd:chars");
    EXPECT_FALSE(a.existed);
    EXPECT_FALSE(b.existed);
    EXPECT_FALSE(c.existed);
    for (HANDLE h : {a.handle, b.handle, c.handle}) CloseHandle(h);
}

TEST_F(NamedMutex, AnotherProcessHoldingItMakesItExist)
{
    int release = -1;
    const pid_t pid = Hold(kName, &release);
    ASSERT_GT(pid, 0);
    const Created seen = Create(kName);
    EXPECT_TRUE(seen.existed);
    CloseHandle(seen.handle);
    close(release);
    int status = 0;
    waitpid(pid, &status, 0);
    const Created after = Create(kName);
    EXPECT_FALSE(after.existed);
    CloseHandle(after.handle);
}

TEST_F(NamedMutex, AKilledHolderLeavesNoMutexBehind)
{
    int release = -1;
    const pid_t pid = Hold(kName, &release);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(release);
    const Created after = Create(kName);
    ASSERT_NE(after.handle, nullptr);
    EXPECT_FALSE(after.existed);
    CloseHandle(after.handle);
}

TEST_F(NamedMutex, OfCopiesStartingTogetherExactlyOneIsFirst)
{
    constexpr int kCopies = 8;
    int go[2], answers[2], release[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(answers), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            close(answers[0]);
            close(release[1]);
            char c;
            // All start when the parent closes the go pipe.
            while (read(go[0], &c, 1) > 0) {
            }
            HANDLE h = CreateMutexA(nullptr, TRUE, kName);
            const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
            if (h) ReleaseMutex(h);
            c = !h ? 'X' : existed ? 'E' : 'F';
            if (write(answers[1], &c, 1) != 1) _exit(2);
            while (read(release[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(answers[1]);
    close(release[0]);
    close(go[1]);
    int first = 0, existing = 0;
    char c;
    for (int i = 0; i < kCopies && read(answers[0], &c, 1) == 1; ++i) {
        first += c == 'F';
        existing += c == 'E';
    }
    close(release[1]);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    close(answers[0]);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(existing, kCopies - 1);
}

TEST_F(NamedMutex, WithoutLocksNoMutexIsMadeAndNoneSeemsToExist)
{
    for (int error : {ENOLCK, EINVAL}) {
        g_lockError = error;
        const Created c = Create(kName);
        g_lockError = 0;
        // No handle and no "exists": the single-instance check lets the copy run.
        EXPECT_EQ(c.handle, nullptr) << error;
        EXPECT_FALSE(c.existed) << error;
    }
    // Locks back: the name is free, nothing was left behind.
    const Created after = Create(kName);
    ASSERT_NE(after.handle, nullptr);
    EXPECT_FALSE(after.existed);
    CloseHandle(after.handle);
}

TEST_F(NamedMutex, AnUnnamedMutexIsPrivate)
{
    Created a = Create(nullptr);
    Created b = Create(nullptr);
    ASSERT_NE(a.handle, nullptr);
    EXPECT_FALSE(a.existed);
    EXPECT_FALSE(b.existed);
    EXPECT_TRUE(ReleaseMutex(a.handle));
    CloseHandle(a.handle);
    CloseHandle(b.handle);
}

TEST(NamedMutexFolder, AFolderOfSomeoneElseOrALinkIsNotUsed)
{
    TempRuntimeFolder runtime;
    // A runtime folder given that is no folder: the fallback in /tmp is used,
    // which must then be ours and private.
    const std::string file = runtime.path() + "/not-a-folder";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    const std::string path = plat::MutexLockPath(kName);
    const std::string fallback = "/tmp/plumwik-" + std::to_string(getuid()) + "/";
    // Empty only when that fallback is not ours to use.
    EXPECT_TRUE(path.empty() || path.rfind(fallback, 0) == 0) << path;
    EXPECT_EQ(path.find("not-a-folder"), std::string::npos) << path;
}

}  // namespace

namespace {

// Copies given different scopes (the runner's working folders) are different
// programs: neither the lock nor the window channel is shared; one scope is
// one program again.
TEST(InstanceScope, ScopesKeepCopiesApart)
{
    TempRuntimeFolder runtime;
    const char* name = "PlumwikScopeTest";
    const std::string plainLock = plat::MutexLockPath(name);
    const std::string plainSocket = plat::instance::SocketPath();

    plat::SetInstanceScope("/tmp/run-a");
    const std::string lockA = plat::MutexLockPath(name);
    const std::string socketA = plat::instance::SocketPath();
    HANDLE a = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    plat::SetInstanceScope("/tmp/run-b");
    EXPECT_NE(plat::MutexLockPath(name), lockA);
    EXPECT_NE(plat::instance::SocketPath(), socketA);
    HANDLE b = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    plat::SetInstanceScope("/tmp/run-a");
    HANDLE again = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    plat::SetInstanceScope("");
    EXPECT_EQ(plat::MutexLockPath(name), plainLock);
    EXPECT_EQ(plat::instance::SocketPath(), plainSocket);
    EXPECT_NE(plainLock, lockA);
    EXPECT_NE(plainSocket, socketA);
    HANDLE plain = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    for (HANDLE h : {a, b, again, plain}) CloseHandle(h);
}

}  // namespace
