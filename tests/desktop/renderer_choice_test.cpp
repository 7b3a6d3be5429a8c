// How the desktop backend starts on a display that the processor draws
// (Xvfb, also on a machine with a graphics card): the processor path at once
// and no OpenGL library ever loaded, unless a renderer is asked for by name;
// and the desktop's full-screen state asked for only where a window manager
// is there to grant it, the window covering the monitor either way.
#include "temp_runtime.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <glob.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace desktop_test {
namespace {

constexpr int kWait = 10000;   // ms: generous, the checks end as soon as they hold
constexpr uint32_t kBlue = 0x0000FF;
constexpr const char* kTitle = "Plumwik 3";

// Libraries of the desktop's OpenGL: the dispatchers and Mesa's drivers with
// the compiler its processor-drawn one brings.
constexpr const char* kOpenGlLibraries[] = {"libGL.so", "libGLX", "libEGL", "_dri.so", "libLLVM", "libgallium"};

class RendererChoice : public ::testing::TestWithParam<bool>, protected desktop_test::ProbeSession {
protected:
    void SetUp() override
    {
        if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_x.Start(GetParam())) << "Xvfb did not start";
    }

    void TearDown() override { unsetenv("SDL_RENDER_DRIVER"); }

    std::unique_ptr<Probe> StartProbe()
    {
        auto probe = std::make_unique<Probe>(m_log, std::vector<std::string>{});
        EXPECT_TRUE(probe->started());
        EXPECT_TRUE(WaitForLine(m_log, "main WM_ACTIVATEAPP 1", kWait)) << Dump();
        return probe;
    }


    // The libraries mapped into the process that owns the window, one a line.
    std::string MappedFilesOf(unsigned long window) const
    {
        const std::string property = m_x.Output("xprop -id " + std::to_string(window) + " _NET_WM_PID");
        const size_t equals = property.find('=');
        if (equals == std::string::npos) return "";
        const int pid = std::atoi(property.c_str() + equals + 1);
        if (pid <= 0) return "";
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::ostringstream all;
        all << maps.rdbuf();
        return all.str();
    }

    static std::string OpenGlLibrariesIn(const std::string& maps)
    {
        std::string found;
        for (const char* library : kOpenGlLibraries)
            if (maps.find(library) != std::string::npos) found += std::string(library) + " ";
        return found;
    }

    // The pixel at (x, y) shows the colour within a few seconds.
    bool ShowsSoon(int x, int y, uint32_t colour) const
    {
        std::vector<uint8_t> shot;
        for (int i = 0; i < 100; ++i)
            if (m_x.Screenshot(&shot) && m_x.PixelAt(shot, x, y) == colour) return true;
        return false;
    }

};

TEST_P(RendererChoice, OnAProcessorDrawnDisplayNoOpenGlIsEverLoaded)
{
    auto probe = StartProbe();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u) << Dump();
    const std::string maps = MappedFilesOf(window);
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "the probe's memory map was not read";
    EXPECT_EQ(OpenGlLibrariesIn(maps), "");
    // And the processor draws the picture (the probe's right half is blue).
    EXPECT_TRUE(ShowsSoon(700, 900, kBlue));
}

TEST_P(RendererChoice, ARendererNamedByTheUserIsTaken)
{
    glob_t drivers{};
    const bool haveMesa = glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &drivers) == 0;
    globfree(&drivers);
    if (!haveMesa) GTEST_SKIP() << "no Mesa OpenGL driver installed";
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    auto probe = StartProbe();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u) << Dump();
    EXPECT_NE(OpenGlLibrariesIn(MappedFilesOf(window)), "");
    EXPECT_TRUE(ShowsSoon(700, 900, kBlue));
}

// Counts the requests for the full-screen state that clients send to the
// root window, as a window manager would receive them.
class FullScreenRequests {
public:
    explicit FullScreenRequests(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display) return;
        m_state = XInternAtom(m_display, "_NET_WM_STATE", False);
        m_fullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~FullScreenRequests()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool open() const { return m_display != nullptr; }

    // Those sent before now; the server has queued them all once it has
    // answered a round trip of ours.
    int Count()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == m_state &&
                (static_cast<Atom>(event.xclient.data.l[1]) == m_fullScreen ||
                 static_cast<Atom>(event.xclient.data.l[2]) == m_fullScreen))
                ++m_count;
        }
        return m_count;
    }

private:
    Display* m_display;
    Atom m_state = 0;
    Atom m_fullScreen = 0;
    int m_count = 0;
};

// Without a window manager nobody would answer, and SDL would wait for the
// answer as it shows the window.
TEST_P(RendererChoice, TheFullScreenStateIsAskedForOnlyOfAWindowManager)
{
    FullScreenRequests requests(m_x.display());
    ASSERT_TRUE(requests.open());
    auto probe = StartProbe();
    const unsigned long window = m_x.FindWindow(kTitle);
    ASSERT_NE(window, 0u) << Dump();
    const std::string id = std::to_string(window);
    if (GetParam()) {
        // Asked for by a message or, before the window is mapped, by the
        // property itself: either way the window manager grants it.
        std::string state;
        for (int i = 0; i < 100 && state.find("_NET_WM_STATE_FULLSCREEN") == std::string::npos; ++i) {
            if (i) usleep(20000);
            state = m_x.Output("xprop -id " + id + " _NET_WM_STATE");
        }
        EXPECT_NE(state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << state;
    } else {
        EXPECT_EQ(requests.Count(), 0);
    }
    const std::string info = m_x.Output("xwininfo -id " + id);
    EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0"), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(Desktop, RendererChoice, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace desktop_test
