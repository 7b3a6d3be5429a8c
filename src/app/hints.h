// The four first-use hints: each picture is shown once ever, which the
// options file remembers.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Shows the hint picture when its flag is still set, then clears the flag
// and saves the options at once. The flag is cleared also when the picture
// could not be shown, so a hint never stands between the child and the page.
void ShowHintOnce(HWND owner, int32_t* flag, const char* picture);
