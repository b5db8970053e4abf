// Must not build: the model sees no header of the viewer.
#include "viewer/Model.h"
