// The world window that shows the whole of a chosen one at any picture size.
//
// A world window is given by its left, right and bottom edges; the drawing
// derives the top edge that gives square units at the picture's size. The
// same three numbers show another part of the world at another size: a
// picture wider than the one they were chosen for would lose the top of
// what they showed. FitWindow gives the three numbers that show the whole
// of it, centred, in square units: a wider picture widens the window left
// and right, a taller one lowers its bottom and raises its top alike.
#pragma once

#include <cstdint>

// A world window as chosen, and the size of the picture it was chosen for.
struct TWindowChoice {
    double X1, X2, Y1;          // left, right and bottom edges
    std::int32_t Width, Height; // the picture's, in pixels (at least 1 each)
};

// The window that a picture of Width x Height shows Choice in: the choice
// itself at its own size, or any size of the same shape. Computed in 64-bit
// reals, the same on every machine. False, and Fitted unchanged, where a
// number would not be finite.
bool FitWindow(const TWindowChoice& Choice, std::int32_t Width, std::int32_t Height, TWindowChoice& Fitted);
