// Must not build: the core sees no header of the render layer.
#include "render/RasterFile.h"
