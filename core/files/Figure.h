// A figure: everything a picture is drawn from, the patch, the viewing
// angles, the world window and the palette, and its description, the JSON
// text that picture files carry so that they can be drawn again:
//
//   {"kivotel": "figure", "version": 1,
//    "view": {"alfa": A, "beta": B, "x1": X1, "x2": X2, "y1": Y1},
//    "palette": "default" or "safe",
//    "hidden": "show", "dim" or "remove",     (optional, "show")
//    "surface": "none", "shaded", "gaussian"
//               or "mean",                    (optional, "none")
//    "smooth": false or true,                 (optional, false)
//    "twists": false or true,                 (optional, false)
//    "control_net": false or true,            (optional, false)
//    "labels": false or true,                 (optional, false)
//    "vector_labels": false or true,          (optional, false)
//    "axes": false or true,                   (optional, false)
//    "size": [W, H],                          (optional, [500, 505])
//    "probe": [U, V],                         (optional: the probe, when shown)
//    "patch": {...}}
//
// where the patch is a patch file's document (PatchFile.h), title and all.
// The optional keys are written only when they differ from their defaults,
// so that a classic figure's description is what it always was; every other
// key is required and no other key is allowed. The numbers are finite 64-bit
// reals, written so that they read back to the same bits; the size is whole
// pixels, 1 to 4096 each way; the probe's parameters are each 0 to 1.
#pragma once

#include "core/drawing/Look.h"
#include "core/drawing/Picture.h"
#include "core/drawing/Scene.h"
#include "core/files/PatchFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

struct TFigure {
    TViewSettings View;
    TPatchDocument Patch;
    std::string Palette = "default"; // a name PaletteNamed knows
    TLook Look = {};                 // hidden lines, the surface, smooth lines
    std::int32_t Width = Startup::Width, Height = Startup::Height; // of the picture, in pixels
};

// The largest picture a figure describes, each way.
constexpr std::int32_t FigureSizeLimit = 4096;

// Equal when every number has the same bits and the titles and palette
// names are the same.
bool operator==(const TFigure& A, const TFigure& B);
inline bool operator!=(const TFigure& A, const TFigure& B)
{
    return !(A == B);
}

// A description that cannot be read or written, or a picture file that has
// none. The message names where the description came from and what is wrong,
// as plain text: for a syntax error the line and column, for a wrong
// structure the path of the key ("view.x2: expected a number").
class EFigureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Descriptions longer than this are neither written nor read: room for the
// largest patch file's title with every character escaped. What is read is
// what can be written again: the reader also refuses a text whose figure
// would not fit when written in the smallest layout.
constexpr std::size_t FigureTextLimit = 4 << 20;

// How a description is laid out: one key a line in UTF-8, as a file would
// be; one key a line with everything beyond ASCII as \u escapes; all on one
// line of ASCII; all on one line in UTF-8, the smallest.
enum class TFigureLayout { Lines, AsciiLines, AsciiLine, Line };

// The figure's description, in Layout; when that would be longer than the
// limit (a title of megabytes: indents, or escapes), in the smallest
// layout, Line, which holds every figure that was read. A number that is
// not finite, an unknown palette or a text beyond the limit even then
// cannot be written and raises EFigureError.
std::string FigureText(const TFigure& Figure, TFigureLayout Layout = TFigureLayout::Lines);

// The figure that Text describes, which came from Name; all or nothing.
// Memory: a small multiple of the text (ParseText refuses a shape that no
// description has before any value is built).
TFigure ParseFigure(const std::string& Text, const std::string& Name);

// Draws the figure with Scene onto its target as Start does: the palette of
// the figure's name, its look, the start-up pen, then the world window, the
// angles and the patch, the target cleared and the whole picture drawn. The
// target has the figure's size; the figure's size is not checked here. An unknown
// palette raises EFigureError; a drawing fault EFloatError, from where it
// happens.
void DrawFigure(TScene& Scene, const TFigure& Figure);
// The same onto Target, with a scene of its own.
void DrawFigure(TDrawTarget& Target, const TFigure& Figure);

// The figure Scene last drew: its angles, world window, table, palette and
// look, and its target's size; Title is the patch's title. What the viewer's
// Export Picture writes, hidden lines, surface, size and smooth lines
// included.
TFigure SceneFigure(const TScene& Scene, const std::string& Title);
