// The SVG metadata that carries a figure's description: a
// <metadata id="kivotel-figure"> element right after the opening <svg> tag,
// its text the description, XML-escaped (ASCII but for a description that
// only fits its limit in UTF-8).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Markup whose first element, after the XML declaration, comments and a
// document type, is <svg>.
bool IsSvg(std::string_view Bytes);

// Puts the element in right after the opening <svg ...> tag of Svg, which
// cairo wrote with no metadata.
void InsertSvgMetadata(std::string& Svg, const std::string& Description);

// What an SVG's bytes say of the description: none when no element has the
// id, its text (at most Limit bytes and one more, which tells a text too
// long), or a problem ("the figure's <metadata> element has no end"). The
// text may be written with the five named entities, character references
// and CDATA sections, as other XML writers do; anything else is markup, a
// problem, wherever it comes in the element. One pass over the bytes:
// linear in time, no memory beyond the text kept.
struct TSvgFigureText {
    std::optional<std::string> Text;
    std::string Problem;
};
TSvgFigureText ReadSvgFigureText(std::string_view Svg, std::size_t Limit);
