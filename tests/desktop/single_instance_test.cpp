// The single-instance check between two processes, without a display: the
// first copy publishes a window, a later copy's check fails and its window
// calls reach the first copy as one raise request.
#include "app/single_instance.h"
#include "platform/files.h"
#include "temp_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kClass = "PlumwikClass3";
constexpr const char* kId = "S-7c1e0a94-5b3d-4f2a-8e61-2d9b7a0c4e35";

bool ReadWithin(int fd, char* c, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1 && read(fd, c, 1) == 1;
}

// A first copy in a child process. publish: whether it stores a window.
// It reports 'r' when ready and 'R' for every raise request it takes, and
// ends when the parent closes the control pipe.
class FirstCopy {
public:
    explicit FirstCopy(bool publish)
    {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(up[0]);
            close(down[1]);
            CSingleInstance guard;
            if (!guard.CheckFirstInstance(kClass, kId)) _exit(3);
            if (publish) g_sharedMainWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1000));
            char c = 'r';
            if (write(up[1], &c, 1) != 1) _exit(2);
            for (;;) {
                if (plat::TakeRaiseRequest()) {
                    c = 'R';
                    if (write(up[1], &c, 1) != 1) _exit(2);
                }
                pollfd p{down[0], POLLIN, 0};
                if (poll(&p, 1, 5) == 1) break;
            }
            plat::instance::StopListening();
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        m_up = up[0];
        m_down = down[1];
        char c = 0;
        m_ready = ReadWithin(m_up, &c, 5000) && c == 'r';
    }
    ~FirstCopy() { Stop(); }

    bool ready() const { return m_ready; }
    // How many raise requests arrive within ms.
    int RaisesWithin(int ms)
    {
        int count = 0;
        char c = 0;
        while (ReadWithin(m_up, &c, ms)) {
            if (c == 'R') ++count;
            ms = 200;   // once one came, only a short while for more
        }
        return count;
    }
    void Stop()
    {
        if (m_pid <= 0) return;
        close(m_down);
        int status = 0;
        waitpid(m_pid, &status, 0);
        close(m_up);
        m_pid = -1;
    }
    // Ends it as a crash would: nothing of it runs again.
    void Kill()
    {
        if (m_pid > 0) kill(m_pid, SIGKILL);
        Stop();
    }

private:
    pid_t m_pid = -1;
    int m_up = -1;
    int m_down = -1;
    bool m_ready = false;
};

class SingleInstance : public ::testing::Test {
protected:
    void TearDown() override { g_sharedMainWindow.Reset(); }
    TempRuntimeFolder m_runtime;
};

TEST_F(SingleInstance, TheOnlyCopyIsTheFirstAndAnotherStartAfterItsEndToo)
{
    {
        CSingleInstance guard;
        EXPECT_TRUE(guard.CheckFirstInstance(kClass, kId));
        EXPECT_NE(guard.m_hMutex, nullptr);
    }
    CSingleInstance again;
    EXPECT_TRUE(again.CheckFirstInstance(kClass, kId));
}

TEST_F(SingleInstance, ALaterCopyRaisesThePublishedWindowOfTheFirst)
{
    FirstCopy first(true);
    ASSERT_TRUE(first.ready());
    CSingleInstance guard;
    EXPECT_FALSE(guard.CheckFirstInstance(kClass, kId));
    EXPECT_TRUE(g_sharedMainWindow.IsForeign());
    // Bring to front and enable coalesce into raises the first copy takes;
    // at least one arrives, and each is a whole raise.
    EXPECT_GE(first.RaisesWithin(3000), 1);
}

TEST_F(SingleInstance, ALaterCopyFindingNoWindowEndsQuietly)
{
    FirstCopy first(false);
    ASSERT_TRUE(first.ready());
    CSingleInstance guard;
    EXPECT_FALSE(guard.CheckFirstInstance(kClass, kId));
    EXPECT_EQ(static_cast<HWND>(g_sharedMainWindow), nullptr);
    EXPECT_EQ(first.RaisesWithin(300), 0);
}

TEST_F(SingleInstance, TheWindowOfAFirstCopyThatEndedIsNoLongerFound)
{
    {
        FirstCopy first(true);
        ASSERT_TRUE(first.ready());
    }
    // Its socket is gone, and nothing else of it: the next start is first.
    CSingleInstance guard;
    EXPECT_TRUE(guard.CheckFirstInstance(kClass, kId));
    EXPECT_EQ(static_cast<HWND>(g_sharedMainWindow), nullptr);
}

TEST_F(SingleInstance, AKilledFirstCopyLeavesNeitherLockNorWindowBehind)
{
    FirstCopy first(true);
    ASSERT_TRUE(first.ready());
    first.Kill();
    // Its socket file may still lie there, but nobody answers on it.
    CSingleInstance guard;
    EXPECT_TRUE(guard.CheckFirstInstance(kClass, kId));
    EXPECT_EQ(static_cast<HWND>(g_sharedMainWindow), nullptr);
}

TEST_F(SingleInstance, AStaleSocketOfAKilledCopyIsNoWindow)
{
    // A socket file nobody listens on, as a killed first copy leaves it.
    const std::string path = plat::instance::SocketPath();
    ASSERT_FALSE(path.empty());
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    plat::instance::Connection connection;
    EXPECT_FALSE(connection.Open(path));
    // A new first copy takes the place over.
    g_sharedMainWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(0x2000));
    EXPECT_TRUE(plat::instance::IsListening());
    EXPECT_TRUE(connection.Open(path));
    bool minimized = true;
    EXPECT_TRUE(connection.Ask(plat::instance::kIsMinimized, &minimized));
    EXPECT_FALSE(minimized);   // no backend runs here
    bool taken = false;
    EXPECT_TRUE(connection.Ask(plat::instance::kForeground, &taken));
    EXPECT_TRUE(taken);
    EXPECT_TRUE(plat::TakeRaiseRequest());
    EXPECT_FALSE(plat::TakeRaiseRequest());
}

}  // namespace
