// A fresh window system on the headless backend for every test, and a pump
// that handles everything queued, as the program's loop would between two
// inputs.
#pragma once

#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "platform/window_internal.h"

#include <gtest/gtest.h>

namespace testing_support {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Reset();
        ASSERT_NE(plat::StartBackend("headless", 1024, 768), nullptr);
        plat::ResetWindowSystem();
    }

    void TearDown() override
    {
        plat::ResetWindowSystem();
        plat::StopBackend();
        plat::headless::Reset();
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        plat::FlushScreen();
    }
};

}  // namespace testing_support
