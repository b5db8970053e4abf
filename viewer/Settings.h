// What the viewer keeps from one run to the next, with QSettings (on Linux
// ~/.config/kivotel/kivotel.conf, or under $XDG_CONFIG_HOME): the palette,
// the folder a file was last opened from or saved to, and where each window
// was last placed. With nothing kept (the first start, or after
// `kivotel --reset-settings`) the program starts exactly as it always has.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace Settings {

// Everything forgotten.
void Reset();

// The palette's name ("default", "safe"); empty when none is kept.
QString Palette();
void KeepPalette(const QString& Name);

// The folder of the file last opened or saved; empty when none is kept.
QString LastFolder();
void KeepFolderOf(const QString& FileName);

// Where a window's frame was last placed, by the window's object name.
std::optional<QPoint> Place(const QString& Window);
void KeepPlace(const QString& Window, QPoint FramePosition);

} // namespace Settings
