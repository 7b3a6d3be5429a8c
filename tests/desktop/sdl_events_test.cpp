// The sdl backend's event translation, on SDL's offscreen video driver (no
// display needed): SDL events are pushed as the desktop would send them and
// read back as the core's events.
#include "platform/instance_channel.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using plat::Event;
using plat::EventKind;

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_backend = plat::StartBackend(plat::kSdlBackend.name, 1024, 768);
        if (!m_backend) GTEST_SKIP() << "SDL has no offscreen video driver here";
        Drain();
    }
    void TearDown() override
    {
        plat::StopBackend();
        unsetenv("SDL_VIDEODRIVER");
    }

    std::vector<Event> Drain()
    {
        std::vector<Event> events;
        Event e;
        while (m_backend->PollEvent(&e)) events.push_back(e);
        return events;
    }

    static void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = 0, SDL_Scancode position = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = position;
        e.key.keysym.mod = mod;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void PushWindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    const plat::BackendOps* m_backend = nullptr;
};

TEST_F(SdlEvents, KeysBecomeKeyEventsAndAltF4ACloseRequest)
{
    PushKey(SDL_KEYDOWN, SDLK_PAGEDOWN);
    PushKey(SDL_KEYUP, SDLK_PAGEDOWN);
    PushKey(SDL_KEYDOWN, SDLK_AUDIOPLAY);   // no use: dropped
    PushKey(SDL_KEYDOWN, SDLK_q, KMOD_LSHIFT);
    PushKey(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, EventKind::KeyDown);
    EXPECT_EQ(events[0].vk, 34);
    EXPECT_EQ(events[1].kind, EventKind::KeyUp);
    EXPECT_EQ(events[1].vk, 34);
    EXPECT_EQ(events[2].kind, EventKind::KeyDown);
    EXPECT_EQ(events[2].vk, 'Q');
    EXPECT_EQ(events[3].kind, EventKind::CloseRequest);
}

// SDL's quit event comes from SIGTERM and SIGINT only (the window manager's
// close of the last window no longer makes one): it is the end request; the
// window manager's close is the close request, which a dialog takes as Escape.
TEST_F(SdlEvents, TheQuitEventIsTheEndRequestAndTheWindowsCloseACloseRequest)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::CloseRequest);
    EXPECT_EQ(events[1].kind, EventKind::Terminate);
}

TEST_F(SdlEvents, LetterKeysWorkOnAnyLayout)
{
    PushKey(SDL_KEYDOWN, 0x439, 0, SDL_SCANCODE_Q);         // Cyrillic short i, in Q's place
    PushKey(SDL_KEYDOWN, 0x3C6, 0, SDL_SCANCODE_F);         // Greek phi, in F's place
    PushKey(SDL_KEYDOWN, SDLK_a, 0, SDL_SCANCODE_Q);        // AZERTY: the symbol wins
    PushKey(SDL_KEYDOWN, SDLK_RETURN, 0, SDL_SCANCODE_RETURN);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].vk, 'Q');
    EXPECT_EQ(events[1].vk, 'F');
    EXPECT_EQ(events[2].vk, 'A');
    EXPECT_EQ(events[3].vk, 13);
}

TEST_F(SdlEvents, FocusChangesAreReportedOnceEach)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 3u);
    for (const Event& e : events) EXPECT_EQ(e.kind, EventKind::Activate);
    EXPECT_EQ(events[0].active, 1);
    EXPECT_EQ(events[1].active, 0);
    EXPECT_EQ(events[2].active, 1);
}

TEST_F(SdlEvents, ButtonsAreMappedIntoTheScreenAndClamped)
{
    // The offscreen window is the screen's size: one to one, clamped at the edges.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 300;
    e.button.y = 5000;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;   // no use: dropped
    SDL_PushEvent(&e);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::ButtonDown);
    EXPECT_EQ(events[0].button, plat::kRightButton);
    EXPECT_EQ(events[0].x, 300);
    EXPECT_EQ(events[0].y, 767);
}

TEST_F(SdlEvents, MovesWaitingTogetherBecomeTheLastOfThemAndKeepTheirPlaceAmongTheRest)
{
    plat::sdl::TheState().pointerSettled = true;   // no asking the desktop where the pointer is
    auto move = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    auto button = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    for (int i = 1; i <= 5; ++i) move(10 * i, 20 * i);
    button(SDL_MOUSEBUTTONDOWN, 50, 100);
    move(60, 110);
    move(70, 120);
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    move(80, 130);
    button(SDL_MOUSEBUTTONUP, 80, 130);
    const auto events = Drain();
    const struct {
        EventKind kind;
        int x, y;
    } expected[] = {
        {EventKind::MouseMove, 50, 100}, {EventKind::ButtonDown, 50, 100}, {EventKind::MouseMove, 70, 120},
        {EventKind::KeyDown, 0, 0},      {EventKind::MouseMove, 80, 130},  {EventKind::ButtonUp, 80, 130},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        if (expected[i].kind == EventKind::KeyDown) continue;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
    }
}

TEST_F(SdlEvents, AWakeUpEndsAWaitAndLeavesNoEvent)
{
    std::thread waker([this] {
        SDL_Delay(50);
        m_backend->Wake();
    });
    // Without the wake-up this would wait ten seconds.
    const uint32_t start = m_backend->Ticks();
    EXPECT_TRUE(m_backend->WaitEvent(10000));
    EXPECT_LT(m_backend->Ticks() - start, 5000u);
    waker.join();
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlEvents, ARaiseRequestFromAnotherCopyIsARaiseEvent)
{
    std::thread listener([] { plat::RequestRaise(); });
    listener.join();
    EXPECT_TRUE(m_backend->WaitEvent(0));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Raise);
}

TEST_F(SdlEvents, TheMinimisedStateFollowsTheWindowEventsAndCanBeAskedFromAnotherThread)
{
    // A later copy asks on the instance channel's thread.
    const auto askedElsewhere = [this] {
        bool minimized = false;
        std::thread asker([&] { minimized = m_backend->IsMinimized(); });
        asker.join();
        return minimized;
    };
    EXPECT_FALSE(askedElsewhere());
    const struct {
        Uint8 event;
        bool minimized;
    } steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_SHOWN, false},
    };
    for (const auto& step : steps) {
        PushWindowEvent(step.event);
        Drain();
        EXPECT_EQ(askedElsewhere(), step.minimized) << int(step.event);
        EXPECT_EQ(m_backend->IsMinimized(), step.minimized) << int(step.event);
    }
}

TEST_F(SdlEvents, FullScreenTakesOnlyTheScreensSize)
{
    EXPECT_FALSE(m_backend->EnterFullScreen(800, 600, 32));
    EXPECT_FALSE(m_backend->EnterFullScreen(1024, 768, 12));
    EXPECT_TRUE(m_backend->EnterFullScreen(1024, 768, 32));
    EXPECT_TRUE(m_backend->LeaveFullScreen());
    EXPECT_TRUE(m_backend->LeaveFullScreen());
}

}  // namespace

// Fingers reach the core as finger events in screen pixels with their own
// times (SDL stamps a pushed event when it is queued); the core makes mouse
// input of them (tests/touch).
TEST_F(SdlEvents, FingersBecomeFingerEventsInScreenPixelsWithTheirOwnTimes)
{
    const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
    const float xs[] = {0.5f, 0.25f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        SDL_Event e{};
        e.type = types[i];
        e.tfinger.fingerId = 7;
        e.tfinger.x = xs[i];
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    }
    const auto events = Drain();
    ASSERT_EQ(events.size(), 3u);
    const EventKind kinds[] = {EventKind::FingerDown, EventKind::FingerMove, EventKind::FingerUp};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]);
        EXPECT_EQ(events[i].finger, 7);
        EXPECT_LE(events[i].time, SDL_GetTicks());
        if (i) EXPECT_GE(events[i].time, events[i - 1].time);
        // The window is the 1024 by 768 screen on the offscreen driver.
        EXPECT_NEAR(events[i].x, 1024 * xs[i], 1);
        EXPECT_NEAR(events[i].y, 384, 1);
    }
}
