// What the desktop tests share beyond the session itself (xsession.h, which
// the benchmarks use too, without the test framework).
#pragma once

#include "xsession.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop_test {

// Runs xdotool with the arguments on the session's display; a failure fails the test.
inline void Xdotool(const XSession& x, const std::string& arguments)
{
    ASSERT_EQ(x.Run("xdotool " + arguments), 0) << arguments;
}

}  // namespace desktop_test
