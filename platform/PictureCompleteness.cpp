// The completeness check of picture files: one walker per format, chosen by the file's signature.
#include "platform/PictureCompleteness.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/LittleEndian.h"

namespace platform {

namespace {

using Bytes = std::span<const unsigned char>;

std::uint32_t littleEndian(Bytes bytes, std::size_t offset, std::size_t size)
{
    return core::GetLittleEndian(bytes.data() + offset, size);
}

std::uint32_t bigEndian(Bytes bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
        (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

std::string cutShort(Bytes bytes, const std::string &what)
{
    return "the file is cut short (" + std::to_string(bytes.size()) + " bytes, " + what + ")";
}

// An uncompressed BMP must hold the pixel rows its header promises (data offset + row size x
// rows); a compressed one may legally end its runs early, and a header this check does not know
// is left to the reader.
std::optional<std::string> bmpCutShort(Bytes bytes)
{
    // The file header (14 bytes) and the size of the picture header that follows it come first.
    if (bytes.size() < 18)
        return cutShort(bytes, "too short for a BMP header");
    const std::uint64_t dataOffset = littleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    if (bytes.size() < 14 + std::uint64_t{headerSize})
        return cutShort(bytes, "its header promises " + std::to_string(14 + std::uint64_t{headerSize}));
    std::int64_t width = 0;
    std::int64_t rows = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the OS/2 core header: 16-bit sizes, never compressed
        width = littleEndian(bytes, 18, 2);
        rows = littleEndian(bytes, 20, 2);
        bitsPerPixel = littleEndian(bytes, 24, 2);
    } else if (headerSize >= 40) {
        width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
        rows = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        bitsPerPixel = littleEndian(bytes, 28, 2);
        compression = littleEndian(bytes, 30, 4);
    } else {
        return std::nullopt;
    }
    constexpr std::uint32_t Plain = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return std::nullopt;
    if (bitsPerPixel == 0 || bitsPerPixel > 32 || width <= 0 || rows == 0)
        return std::nullopt;
    rows = rows < 0 ? -rows : rows; // a top-down picture stores its height negative
    const std::uint64_t rowBytes = static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32 * 4);
    const std::uint64_t end = dataOffset + rowBytes * static_cast<std::uint64_t>(rows);
    if (bytes.size() < end)
        return cutShort(bytes, "its header promises " + std::to_string(end));
    return std::nullopt;
}

// The CRC-32 of PNG chunks (ISO 3309, the polynomial 0xEDB88320 reflected), by a table.
std::uint32_t pngCrc(Bytes bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool isChunkLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A PNG is its signature, then chunks (length, type, data, CRC) up to IEND. A chunk whose type is
// not four letters, or a critical chunk (its type's first letter upper case) whose CRC does not
// match, is damaged: libpng would stop there with a message of its own on stderr, so the file is
// refused here, in the program's words. (libpng drops an ancillary chunk with a wrong CRC and reads
// on, and so the check lets it be.)
std::optional<std::string> pngCutShort(Bytes bytes)
{
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint64_t length = bigEndian(bytes, at);
        const unsigned char *type = bytes.data() + at + 4;
        if (!std::all_of(type, type + 4, isChunkLetter))
            return "the PNG's chunk at byte " + std::to_string(at) + " is damaged (its type is not four letters)";
        const bool end = std::memcmp(type, "IEND", 4) == 0;
        if (at + 12 + length > bytes.size())
            break;
        if (type[0] >= 'A' && type[0] <= 'Z' &&
            pngCrc(bytes.subspan(at + 4, 4 + length)) != bigEndian(bytes, at + 8 + length))
            return "the PNG's " + std::string(type, type + 4) + " chunk at byte " + std::to_string(at) +
                " is damaged (its CRC does not match)";
        at += 12 + length;
        if (end)
            return std::nullopt;
    }
    return cutShort(bytes, "the PNG ends before its IEND chunk");
}

// Skips a run of GIF data sub-blocks (a length byte, then that many bytes) up to the empty one;
// returns the offset after it, or nothing when the bytes end first.
std::optional<std::size_t> skipSubBlocks(Bytes bytes, std::size_t at)
{
    while (at < bytes.size()) {
        const std::size_t length = bytes[at];
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return std::nullopt;
}

// A GIF is its header and screen descriptor (with its colour table), then images and extensions
// up to the trailer byte 0x3B.
std::optional<std::string> gifCutShort(Bytes bytes)
{
    const auto colourTable = [](unsigned char flags) -> std::size_t {
        return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0;
    };
    const std::string missing = "the GIF ends before its trailer";
    if (bytes.size() < 13)
        return cutShort(bytes, missing);
    std::size_t at = 13 + colourTable(bytes[10]);
    while (at < bytes.size()) {
        const unsigned char block = bytes[at];
        if (block == 0x3B)
            return std::nullopt;
        std::optional<std::size_t> next;
        if (block == 0x21 && at + 2 <= bytes.size()) { // an extension: its label, then sub-blocks
            next = skipSubBlocks(bytes, at + 2);
        } else if (block == 0x2C && at + 11 <= bytes.size()) { // an image: descriptor, table, LZW size
            next = skipSubBlocks(bytes, at + 10 + colourTable(bytes[at + 9]) + 1);
        } else if (block != 0x21 && block != 0x2C) {
            return std::nullopt; // not a block this walk knows: the reader decides
        }
        if (!next)
            break;
        at = *next;
    }
    return cutShort(bytes, missing);
}

// A JPEG is SOI, then marker segments (each with its length); a scan's entropy-coded data runs
// to the next marker that is neither a stuffed 0xFF00 nor a restart; the file ends with EOI.
std::optional<std::string> jpegCutShort(Bytes bytes)
{
    std::size_t at = 2;
    while (at + 2 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return std::nullopt; // not a marker where one belongs: the reader decides
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) { // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return std::nullopt;                                    // EOI
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length of their own
            at += 2;
            continue;
        }
        if (at + 4 > bytes.size())
            break;
        at += 2 + ((std::size_t{bytes[at + 2]} << 8) | bytes[at + 3]);
        if (marker == 0xDA) { // a scan: its data up to the next true marker
            while (at + 1 < bytes.size() &&
                !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 && !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)))
                ++at;
        }
    }
    return cutShort(bytes, "the JPEG ends before its EOI marker");
}

// An XBM or XPM picture is C source whose data closes with "};"; its reader takes whatever
// values come before the end of the text as the whole picture.
std::optional<std::string> sourceTextCutShort(Bytes bytes)
{
    std::size_t end = bytes.size();
    while (end > 0 &&
        (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n' ||
            bytes[end - 1] == '\0'))
        --end;
    if (end >= 2 && bytes[end - 2] == '}' && bytes[end - 1] == ';')
        return std::nullopt;
    return cutShort(bytes, "its text ends before the closing };");
}

// The formats walked, by their signature.
struct Walker {
    std::array<unsigned char, 9> signature;
    std::size_t signatureLength;
    std::optional<std::string> (*cutShort)(Bytes);
};
constexpr Walker Walkers[] = {
    {{'B', 'M'}, 2, bmpCutShort},
    {{0x89, 'P', 'N', 'G'}, 4, pngCutShort},
    {{'G', 'I', 'F', '8'}, 4, gifCutShort},
    {{0xFF, 0xD8, 0xFF}, 3, jpegCutShort},
    {{'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/'}, 9, sourceTextCutShort},
    {{'#', 'd', 'e', 'f', 'i', 'n', 'e'}, 7, sourceTextCutShort},
};

} // namespace

std::optional<std::string> CutShortReason(Bytes bytes)
{
    for (const Walker &walker : Walkers) {
        if (bytes.size() >= walker.signatureLength &&
            std::memcmp(bytes.data(), walker.signature.data(), walker.signatureLength) == 0)
            return walker.cutShort(bytes);
    }
    return std::nullopt;
}

} // namespace platform
