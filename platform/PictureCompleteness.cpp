// The completeness check of picture files: one walker per format, chosen by the file's signature.
#include "platform/PictureCompleteness.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/Errors.h"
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

// What the walks find: the reason, with the file's length first when it is cut short.
using Found = std::optional<core::Cause>;

core::Cause cutShort(Bytes bytes, core::Reason reason, std::vector<std::string> more = {})
{
    more.insert(more.begin(), std::to_string(bytes.size()));
    return {reason, std::move(more)};
}

// The runs of an RLE8 or RLE4 BMP must reach the end of the bitmap: its end-of-bitmap marker, or
// the end of line that ends its last row. Runs that end early by that marker are whole; data that
// stops before it is a file cut short, which Qt's reader would fill with palette entry 0.
Found rleCutShort(Bytes bytes, std::uint64_t at, std::int64_t rows, bool fourBit)
{
    const auto missing = [&bytes] { return cutShort(bytes, core::Reason::CutShortRuns); };
    for (std::int64_t row = 0; row < rows;) {
        if (at + 2 > bytes.size())
            return missing();
        const unsigned count = bytes[at];
        const unsigned code = bytes[at + 1];
        at += 2;
        if (count != 0)
            continue; // a run of count pixels of one value
        if (code == 0) {
            ++row; // end of line
        } else if (code == 1) {
            return std::nullopt; // end of bitmap
        } else if (code == 2) {  // a move right and down, by the next two bytes
            if (at + 2 > bytes.size())
                return missing();
            row += bytes[at + 1];
            at += 2;
        } else { // code pixels as they are, padded to a 16-bit boundary
            const std::uint64_t size = fourBit ? (code + 1) / 2 : code;
            at += (size + 1) / 2 * 2;
            if (at > bytes.size())
                return missing();
        }
    }
    return std::nullopt;
}

// An uncompressed BMP must hold the pixel rows its header promises (data offset + row size x
// rows), an RLE one runs to the end of its bitmap; a header this check does not know is left to
// the reader.
Found bmpCutShort(Bytes bytes)
{
    // The file header (14 bytes) and the size of the picture header that follows it come first.
    if (bytes.size() < 18)
        return cutShort(bytes, core::Reason::CutShortBmpHeader);
    const std::uint64_t dataOffset = littleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    if (bytes.size() < 14 + std::uint64_t{headerSize})
        return cutShort(bytes, core::Reason::CutShortHeader, {std::to_string(14 + std::uint64_t{headerSize})});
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
    constexpr std::uint32_t Plain = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6;
    if (bitsPerPixel == 0 || bitsPerPixel > 32 || width <= 0 || rows == 0)
        return std::nullopt;
    rows = rows < 0 ? -rows : rows; // a top-down picture stores its height negative
    if ((compression == Rle8 && bitsPerPixel == 8) || (compression == Rle4 && bitsPerPixel == 4))
        return rleCutShort(bytes, dataOffset, rows, compression == Rle4);
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return std::nullopt;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32 * 4);
    const std::uint64_t end = dataOffset + rowBytes * static_cast<std::uint64_t>(rows);
    if (bytes.size() < end)
        return cutShort(bytes, core::Reason::CutShortHeader, {std::to_string(end)});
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

// A chunk of type at offset at that is damaged as reason says; more: the reason's further values.
core::Cause damagedChunk(
    core::Reason reason, const std::string &type, std::size_t at, std::vector<std::string> more = {})
{
    more.insert(more.begin(), {type, std::to_string(at)});
    return {reason, std::move(more)};
}

// What is wrong with IHDR's fields: the reason and its values after the chunk's type and offset.
struct HeaderFault {
    core::Reason reason;
    std::vector<std::string> values;
};

// What a PNG's IHDR chunk says of its rows.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitDepth = 0;
    unsigned colourType = 0;
    bool interlaced = false;
};

constexpr unsigned PngPalette = 3;

// Reads IHDR's 13 bytes; returns why libpng would refuse them, or nothing. Its limits: each
// side 1 to 1,000,000 pixels, a depth its colour type allows, and methods 0 (interlace 0 or 1).
std::optional<HeaderFault> readPngHeader(Bytes data, PngHeader &header)
{
    if (data.size() != 13)
        return HeaderFault{core::Reason::PngChunkLength, {}};
    header.width = bigEndian(data, 0);
    header.height = bigEndian(data, 4);
    header.bitDepth = data[8];
    header.colourType = data[9];
    constexpr std::uint32_t LargestSide = 1000000;
    if (header.width == 0 || header.height == 0 || header.width > LargestSide || header.height > LargestSide)
        return HeaderFault{core::Reason::PngChunkSide, {}};
    const unsigned depth = header.bitDepth;
    const bool depthFits = [&] {
        switch (header.colourType) {
        case 0: // grey
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case PngPalette:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2: // RGB
        case 4: // grey and alpha
        case 6: // RGB and alpha
            return depth == 8 || depth == 16;
        default:
            return false;
        }
    }();
    if (!depthFits)
        return HeaderFault{core::Reason::PngChunkDepth, {std::to_string(depth), std::to_string(header.colourType)}};
    if (data[10] != 0 || data[11] != 0 || data[12] > 1)
        return HeaderFault{core::Reason::PngChunkMethod, {}};
    header.interlaced = data[12] == 1;
    return std::nullopt;
}

// The filtered rows the image data inflates to, a filter byte and the packed pixels each: one
// run of rows per pass (seven for Adam7 interlace, an empty pass having none).
struct RowRun {
    std::uint64_t length;
    std::uint64_t rows;
};
std::vector<RowRun> pngRowRuns(const PngHeader &header)
{
    static constexpr unsigned channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t bitsPerPixel = std::uint64_t{channels[header.colourType]} * header.bitDepth;
    struct Pass {
        unsigned x0, y0, dx, dy;
    };
    static constexpr Pass whole[] = {{0, 0, 1, 1}};
    static constexpr Pass adam7[] = {
        {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<RowRun> runs;
    for (const Pass &pass : header.interlaced ? std::span<const Pass>(adam7) : std::span<const Pass>(whole)) {
        const std::uint64_t width = header.width > pass.x0 ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint64_t rows = header.height > pass.y0 ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (width > 0 && rows > 0)
            runs.push_back({1 + (width * bitsPerPixel + 7) / 8, rows});
    }
    return runs;
}

// Rows that would take more than this are not inflated here: their decoded picture is far over
// the reader's own limit, which refuses it from the header before libpng inflates anything.
constexpr std::uint64_t LargestInflatedRows = std::uint64_t(1) << 29;

// Inflates the image data (the first run of IDAT chunks' contents, one zlib stream) as libpng
// would, and returns why libpng would stop with its own complaint: a damaged stream (its header,
// its data or its check value), a stream that ends, or whose chunks end, before the last row, or
// a row of an unknown filter type. Data past the last row is let be: libpng ignores it.
Found pngImageDataFault(const std::vector<Bytes> &pieces, const PngHeader &header)
{
    const std::vector<RowRun> runs = pngRowRuns(header);
    std::uint64_t total = 0;
    for (const RowRun &run : runs)
        total += run.length * run.rows;
    if (total > LargestInflatedRows)
        return std::nullopt;

    const auto damaged = [](core::Reason reason, std::vector<std::string> values = {}) {
        return core::Cause{reason, std::move(values)};
    };
    z_stream stream{};
    if (inflateInit2(&stream, 0) != Z_OK) // 0: the window size the stream's header gives
        return std::nullopt;              // no memory for the check: the reader decides
    const struct End {
        z_stream &stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};

    std::vector<unsigned char> out(std::size_t(1) << 16);
    std::size_t run = 0;
    std::uint64_t rowsLeft = runs.front().rows;
    std::uint64_t inRow = 0; // bytes of the current row seen
    bool started = false;
    for (const Bytes piece : pieces) {
        if (piece.empty())
            continue;
        if (!started && (piece[0] >> 4) > 7)
            return damaged(core::Reason::PngDataWindow);
        started = true;
        stream.next_in = const_cast<unsigned char *>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        while (stream.avail_in > 0) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT)
                return damaged(core::Reason::PngDataDictionary);
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                return stream.msg != nullptr ? damaged(core::Reason::PngDataUnreadable, {stream.msg}) // zlib's words
                                             : damaged(core::Reason::PngDataUnreadableQuietly);
            const std::size_t made = out.size() - stream.avail_out;
            for (std::size_t at = 0; at < made;) {
                if (run == runs.size())
                    return std::nullopt; // more than the rows: libpng ignores the rest
                if (inRow == 0 && out[at] > 4)
                    return damaged(core::Reason::PngDataFilter, {std::to_string(out[at])});
                const std::uint64_t step = std::min<std::uint64_t>(runs[run].length - inRow, made - at);
                inRow += step;
                at += static_cast<std::size_t>(step);
                if (inRow == runs[run].length) {
                    inRow = 0;
                    if (--rowsLeft == 0 && ++run < runs.size())
                        rowsLeft = runs[run].rows;
                }
            }
            if (result == Z_STREAM_END) {
                if (run < runs.size())
                    return damaged(core::Reason::PngDataShort);
                return std::nullopt;
            }
            if (made == 0 && result == Z_BUF_ERROR)
                break;
        }
    }
    if (run < runs.size())
        return damaged(core::Reason::PngChunksShortOfRows);
    return damaged(core::Reason::PngChunksShortOfStream);
}

// A PNG is its signature, then chunks (length, type, data, CRC) up to IEND. What libpng would
// refuse with a message of its own on stderr is refused here first, in the program's words: a
// chunk whose type is not four letters, a critical chunk (its type's first letter upper case)
// whose CRC does not match or that it does not know, IHDR missing, repeated or out of its
// limits, a palette picture without a palette before its image data, a second PLTE, and image
// data that does not inflate to the rows IHDR promises. (What libpng only warns of, an ancillary
// chunk with a wrong CRC or data past the last row, is let be.) Chunk contents are judged as
// they come, the image data at IEND: a file cut short says so, never that it is damaged.
Found pngCutShort(Bytes bytes)
{
    std::optional<PngHeader> header;
    bool palette = false;
    std::vector<Bytes> imageData; // the first run of IDAT chunks: the one stream libpng reads
    bool imageDataEnded = false;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint64_t length = bigEndian(bytes, at);
        const unsigned char *type = bytes.data() + at + 4;
        if (!std::all_of(type, type + 4, isChunkLetter))
            return core::Cause{core::Reason::PngChunkType, {std::to_string(at)}};
        const std::string name(type, type + 4);
        if (at + 12 + length > bytes.size())
            break;
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && pngCrc(bytes.subspan(at + 4, 4 + length)) != bigEndian(bytes, at + 8 + length))
            return core::Cause{core::Reason::PngChunkCrc, {name, std::to_string(at)}};
        const Bytes data = bytes.subspan(at + 8, length);
        if (!header && name != "IHDR")
            return core::Cause{core::Reason::PngNoHeader, {}};
        if (name == "IHDR") {
            if (header)
                return damagedChunk(core::Reason::PngChunkRepeated, name, at);
            header.emplace();
            if (const std::optional<HeaderFault> fault = readPngHeader(data, *header))
                return damagedChunk(fault->reason, name, at, fault->values);
        } else if (name == "PLTE") {
            if (palette)
                return damagedChunk(core::Reason::PngChunkRepeated, name, at);
            if (imageData.empty()) { // after the image data libpng passes it by
                palette = true;
                if (header->colourType == PngPalette &&
                    (length == 0 || length % 3 != 0 || length > std::uint64_t{3} * 256))
                    return damagedChunk(core::Reason::PngPaletteLength, name, at);
            }
        } else if (name == "IDAT") {
            if (header->colourType == PngPalette && !palette)
                return core::Cause{core::Reason::PngNoPalette, {}};
            if (!imageDataEnded)
                imageData.push_back(data);
        } else if (name == "IEND") {
            if (imageData.empty())
                return core::Cause{core::Reason::PngNoImageData, {}};
            return pngImageDataFault(imageData, *header);
        } else if (critical) {
            return damagedChunk(core::Reason::PngUnknownCritical, name, at);
        }
        if (name != "IDAT" && !imageData.empty())
            imageDataEnded = true;
        at += 12 + length;
    }
    return cutShort(bytes, core::Reason::CutShortPng);
}

// An ICO or CUR file is a directory of images, each a BMP without its file header or a whole
// PNG. The icon reader reads the first; a PNG there goes to libpng, and so is checked as a PNG
// file is. (Anything else is left to the reader, which refuses a directory or BMP cut short.)
Found iconCutShort(Bytes bytes)
{
    constexpr std::size_t DirectoryHeader = 6, Entry = 16;
    static constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < DirectoryHeader + Entry || littleEndian(bytes, 4, 2) == 0)
        return std::nullopt;
    const std::uint64_t offset = littleEndian(bytes, DirectoryHeader + 12, 4);
    if (offset + sizeof PngSignature > bytes.size() ||
        std::memcmp(bytes.data() + offset, PngSignature, sizeof PngSignature) != 0)
        return std::nullopt;
    if (const Found reason = pngCutShort(bytes.subspan(static_cast<std::size_t>(offset))))
        return core::Within(core::Reason::IconImage, *reason);
    return std::nullopt;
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
Found gifCutShort(Bytes bytes)
{
    const auto colourTable = [](unsigned char flags) -> std::size_t {
        return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0;
    };
    if (bytes.size() < 13)
        return cutShort(bytes, core::Reason::CutShortGif);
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
    return cutShort(bytes, core::Reason::CutShortGif);
}

// A JPEG is SOI, then marker segments (each with its length); a scan's entropy-coded data runs
// to the next marker that is neither a stuffed 0xFF00 nor a restart; the file ends with EOI.
Found jpegCutShort(Bytes bytes)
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
    return cutShort(bytes, core::Reason::CutShortJpeg);
}

// An XBM or XPM picture is C source whose data closes with "};"; its reader takes whatever
// values come before the end of the text as the whole picture.
Found sourceTextCutShort(Bytes bytes)
{
    std::size_t end = bytes.size();
    while (end > 0 &&
        (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n' ||
            bytes[end - 1] == '\0'))
        --end;
    if (end >= 2 && bytes[end - 2] == '}' && bytes[end - 1] == ';')
        return std::nullopt;
    return cutShort(bytes, core::Reason::CutShortText);
}

// A plain (text) PGM or PPM ends in white space after its last number, as netpbm's writers and
// Qt's end it: its reader takes a file that stops inside that number for a whole picture whose
// last sample lost digits. A comment on the last line ends it as well. A "P2" or "P3" that no
// white space follows is no such picture, and is left to the reader.
Found plainNetpbmCutShort(Bytes bytes)
{
    const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (bytes.size() < 3 || !isSpace(bytes[2]) || isSpace(bytes.back()))
        return std::nullopt;
    for (std::size_t at = bytes.size(); at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r'; --at)
        if (bytes[at - 1] == '#')
            return std::nullopt;
    return cutShort(bytes, core::Reason::CutShortNumber);
}

// The formats walked, by their signature.
struct Walker {
    std::array<unsigned char, 9> signature;
    std::size_t signatureLength;
    Found (*cutShort)(Bytes);
};
constexpr Walker Walkers[] = {
    {{'B', 'M'}, 2, bmpCutShort},
    {{0x89, 'P', 'N', 'G'}, 4, pngCutShort},
    {{'G', 'I', 'F', '8'}, 4, gifCutShort},
    {{0xFF, 0xD8, 0xFF}, 3, jpegCutShort},
    {{0x00, 0x00, 0x01, 0x00}, 4, iconCutShort},
    {{0x00, 0x00, 0x02, 0x00}, 4, iconCutShort},
    {{'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/'}, 9, sourceTextCutShort},
    {{'#', 'd', 'e', 'f', 'i', 'n', 'e'}, 7, sourceTextCutShort},
    {{'P', '2'}, 2, plainNetpbmCutShort},
    {{'P', '3'}, 2, plainNetpbmCutShort},
};

} // namespace

Found CutShortReason(Bytes bytes)
{
    for (const Walker &walker : Walkers) {
        if (bytes.size() >= walker.signatureLength &&
            std::memcmp(bytes.data(), walker.signature.data(), walker.signatureLength) == 0)
            return walker.cutShort(bytes);
    }
    return std::nullopt;
}

} // namespace platform
