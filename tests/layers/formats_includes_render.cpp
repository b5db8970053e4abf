// Must not build: the figure formats see no header of the render layer,
// whose libraries the web page does not have.
#include "render/ZlibCompression.h"
