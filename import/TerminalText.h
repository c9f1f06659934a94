// Text that reaches a terminal from a stranger's file (its name, GDAL's message about it) made
// harmless: a control character could retitle the terminal, move its cursor or hide text.
#pragma once

#include <string>
#include <string_view>

namespace dem {

// Returns text with every control character (C0, DEL, and C1 as UTF-8 or as a lone byte) shown as
// \xNN; the rest, invalid UTF-8 included, as it stands. A line break becomes \x0a too: a message is
// one line.
inline std::string TerminalText(std::string_view text)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    const auto escape = [&shown](unsigned char byte) {
        shown += "\\x";
        shown += Digits[byte >> 4];
        shown += Digits[byte & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A whole UTF-8 sequence stays as it is, but for the C1 controls (U+0080..U+009F).
        const std::size_t length = byte < 0x80 ? 1
            : byte >= 0xc2 && byte < 0xe0      ? 2
            : byte >= 0xe0 && byte < 0xf0      ? 3
            : byte >= 0xf0 && byte < 0xf5      ? 4
                                               : 0;
        bool whole = length > 1 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f) ||
            (whole && byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f)) {
            escape(byte);
            if (whole && byte == 0xc2)
                escape(static_cast<unsigned char>(text[++i]));
            ++i;
        } else if (whole) {
            shown.append(text.substr(i, length));
            i += length;
        } else {
            shown += text[i++];
        }
    }
    return shown;
}

} // namespace dem
