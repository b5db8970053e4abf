// A real as fixed-point text with two decimals, at least four characters wide.
#pragma once

#include <string>

// The magnitude is rounded in two stages: to 18 significant digits (17
// places after the point below 1), then half up at the second decimal, so
// 0.125 gives "0.13". A negative value keeps its minus sign even when it
// rounds to zero.
std::string FixedText(double Value);

// The shortest text that reads back to the same 64-bit real ("300",
// "-0.1", "1e+300").
std::string ShortestText(double Value);
