// Must not build: the core sees no header of the viewer.
#include "viewer/ControlPanel.h"
