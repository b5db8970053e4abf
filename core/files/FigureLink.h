// A link is a figure: the address of the web page with the figure's
// description in its fragment, "BASE#figure=" and the one-line ASCII
// description in base64url (RFC 4648, section 5) without padding. The
// renderer writes such links and the web page reads them.
#pragma once

#include "core/files/Figure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FigureLink {

inline const char* const Key = "figure=";

inline std::string Base64Url(const std::string& Bytes)
{
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string Text;
    Text.reserve((Bytes.size() + 2) / 3 * 4);
    std::size_t I = 0;
    for (; I + 3 <= Bytes.size(); I += 3) {
        const std::uint32_t Group = std::uint32_t(std::uint8_t(Bytes[I])) << 16
                                    | std::uint32_t(std::uint8_t(Bytes[I + 1])) << 8
                                    | std::uint8_t(Bytes[I + 2]);
        for (int Shift = 18; Shift >= 0; Shift -= 6)
            Text += Digits[(Group >> Shift) & 63];
    }
    const std::size_t Left = Bytes.size() - I;
    if (Left > 0) {
        std::uint32_t Group = std::uint32_t(std::uint8_t(Bytes[I])) << 16;
        if (Left == 2)
            Group |= std::uint32_t(std::uint8_t(Bytes[I + 1])) << 8;
        for (std::size_t K = 0; K <= Left; ++K)
            Text += Digits[(Group >> (18 - 6 * K)) & 63];
    }
    return Text;
}

// The bytes of a base64url text (padding allowed at the end only); false for
// a character outside the alphabet or a length no encoding has.
inline bool FromBase64Url(const std::string& Text, std::string& Bytes)
{
    std::size_t End = Text.size();
    while (End > 0 && Text[End - 1] == '=' && Text.size() - End < 2)
        --End;
    if (End % 4 == 1)
        return false;
    Bytes.clear();
    std::uint32_t Group = 0;
    int Bits = 0;
    for (std::size_t I = 0; I < End; ++I) {
        const char C = Text[I];
        const int Value = C >= 'A' && C <= 'Z'   ? C - 'A'
                          : C >= 'a' && C <= 'z' ? C - 'a' + 26
                          : C >= '0' && C <= '9' ? C - '0' + 52
                          : C == '-'             ? 62
                          : C == '_'             ? 63
                                                 : -1;
        if (Value < 0)
            return false;
        Group = (Group << 6 | std::uint32_t(Value)) & 0xFFFFFF;
        Bits += 6;
        if (Bits >= 8) {
            Bits -= 8;
            Bytes += char((Group >> Bits) & 0xFF);
        }
    }
    return true;
}

// The longest link made, in bytes: 2 MiB (2,097,152), the most that
// Chromium takes (its url::kMaxURLChars); it opens a longer link as an
// empty, invalid address. The link of the start-up figure takes about
// 1.3 KiB; only a title of megabytes comes near.
constexpr std::size_t LinkLimit = 2 << 20;

// The link of Figure on the page at Base: its address up to a '#', the
// fragment there replaced by the figure's. A link longer than LinkLimit
// raises EFigureError, as a description that cannot be written does.
inline std::string LinkOf(const std::string& Base, const TFigure& Figure)
{
    const std::string Page = Base.substr(0, Base.find('#'));
    const std::string Description = FigureText(Figure, TFigureLayout::AsciiLine);
    const std::size_t Length = Page.size() + 1 + std::string(Key).size() + (Description.size() * 4 + 2) / 3;
    if (Length > LinkLimit)
        throw EFigureError("cannot make the link: it would be " + std::to_string(Length)
                           + " bytes long, more than the " + std::to_string(LinkLimit) + " that browsers take");
    return Page + "#" + Key + Base64Url(Description);
}

// The figure a link's fragment (the text after '#') describes; EFigureError
// with a plain-text message for a fragment that is no figure.
inline TFigure FigureOfFragment(const std::string& Fragment)
{
    const std::string KeyText = Key;
    if (Fragment.compare(0, KeyText.size(), KeyText) != 0)
        throw EFigureError("the link: expected #figure= and a figure's description");
    std::string Description;
    if (Fragment.size() - KeyText.size() > FigureTextLimit / 3 * 4 + 4
        || !FromBase64Url(Fragment.substr(KeyText.size()), Description))
        throw EFigureError("the link: the figure's description is not base64url text");
    return ParseFigure(Description, "the link");
}

} // namespace FigureLink
