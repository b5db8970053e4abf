// Why a value of the patch is refused, in the words every front end uses:
// the field's name, the value and the reason, as the editors (the desktop's
// and the web page's) and the opening of a patch file say it.
#pragma once

#include "PatchInUse.h"
#include "core/arithmetic/FloatMath.h"

#include <string>

// A value typed into the editor with which the patch cannot be drawn: the
// drawing's fault, said with the field's name (RefusedValueText).
class ERefusedValue : public EFloatError {
public:
    using EFloatError::EFloatError;
};

// The name of a coordinate's field, by its corner, its vector and its axis:
// "P(0, 0) point x", "P(1, 0) tangent along u y", "P(1, 1) twist z".
std::string FieldName(TCoordinate At);

// A value refused where it was typed, and the value the field keeps:
// "P(0, 0) point x: 1e+300 is too large to draw; kept -150". Every fault a
// value of the patch can raise in drawing comes from its size: a coordinate
// of the picture or a pixel beyond what a 64-bit real or the raster's
// integers hold.
std::string RefusedValueText(TCoordinate At, double Value, double Kept);

// A value of a patch that was read, with which it cannot be drawn:
// "P(0, 0) point x: 1e+308 is too large to draw".
std::string UndrawableValueText(TCoordinate At, double Value);
