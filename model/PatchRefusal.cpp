/*
 * Builds the refusal texts in layers: the field's name, then the value and the reason, then the
 * value kept.
 */
#include "PatchRefusal.h"

#include "core/arithmetic/FixedText.h"

std::string FieldName(TCoordinate At)
{
    // Axis must be 0 to 2, as it indexes the letters.
    return "P(" + std::to_string(At.Corner.u) + ", " + std::to_string(At.Corner.v) + ") " + RoleName(At.Role) + " "
           + "xyz"[At.Axis];
}

std::string UndrawableValueText(TCoordinate At, double Value)
{
    return FieldName(At) + ": " + ShortestText(Value) + " is too large to draw";
}

std::string RefusedValueText(TCoordinate At, double Value, double Kept)
{
    return UndrawableValueText(At, Value) + "; kept " + ShortestText(Kept);
}
