// What the viewer keeps from one run to the next (on Linux
// ~/.config/kivotel/kivotel.conf, or under $XDG_CONFIG_HOME, in QSettings'
// INI text): the palette, the picture's look and whether it fits the window,
// the folder a file was last opened from or saved to, and where each window
// was last placed. With nothing kept (the first start, or after
// `kivotel --reset-settings`) the program starts with the default colours,
// the classic look and the windows at their first places.
//
// The file is read and written as every file of the program is: a regular
// file only, written whole and renamed into place, a link followed and kept.
// Settings that cannot be saved are said once on standard error, and the
// program goes on.
#pragma once

#include "core/drawing/Look.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace Settings {

// Everything forgotten.
void Reset();

// The palette's name ("default", "safe"); empty when none is kept.
QString Palette();
void KeepPalette(const QString& Name);

// The look: what is kept of it, the classic look for what is not (or what
// no longer names a choice).
TLook Look();
void KeepLook(const TLook& Look);
// Whether the picture fits the window; false when not kept.
bool FitToWindow();
void KeepFitToWindow(bool Fit);

// The folder of the file last opened or saved; empty when none is kept.
QString LastFolder();
void KeepFolderOf(const QString& FileName);

// Where a window's frame was last placed, by the window's object name.
std::optional<QPoint> Place(const QString& Window);
void KeepPlace(const QString& Window, QPoint FramePosition);

} // namespace Settings
