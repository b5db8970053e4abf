// Where a window opens beside the window it belongs to, so that it hides
// nothing of it where the screen has room.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a frame of Size beside the frame Owner, on the
// screen's available area Screen: to the right of Owner, else to its left,
// else below it, else above it (level with its top or left edge), each
// pushed onto the screen where it would stand off it; the first of them
// that covers nothing of Owner, or where each covers some, the one that
// covers least (the first of equals).
QPoint PlaceBeside(const QRect& Owner, const QSize& Size, const QRect& Screen);
