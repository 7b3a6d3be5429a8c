// The page's size: the page picture the document holds, and the page window
// the view shows it in, are the same 844 by 588 pixels.
#pragma once

constexpr int kPageWidth = 844;
constexpr int kPageHeight = 588;
