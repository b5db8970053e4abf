// The control panel's font.
#pragma once

#include <QFont>

// The system's sans-serif, Pixels high, condensed: the captions keep within
// their places.
QFont PanelFont(int Pixels);
