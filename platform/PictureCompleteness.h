// Whether a picture file's bytes reach the end its own structure promises: the decoders of some
// formats read a file cut short as a whole picture (missing rows black, a GIF's or JPEG's missing
// data as the last pixels decoded), so a map caught mid-save must be refused before decoding.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/Errors.h"

namespace platform {

// Returns why bytes are cut short ("the file is cut short (154 bytes, its header promises
// 192000054)") or damaged where a decoder would print its own complaint (for a PNG: a chunk of no
// letters' type, a critical chunk with a wrong CRC or of an unknown kind, IHDR missing or out of
// libpng's limits, image data that does not inflate to its rows), or nothing when they are whole
// or of a format this check does not walk. Walks an uncompressed BMP's rows, an RLE BMP's runs to
// the end of its bitmap, a PNG's chunks to IEND (inflating its image data), a GIF's blocks to its
// trailer and a JPEG's segments and scans to EOI, and the PNG an ICO or CUR holds as its first
// image, and finds an XBM's or XPM's closing "};" and the white space after a plain PGM's or
// PPM's last number; never reads outside bytes.
std::optional<core::Cause> CutShortReason(std::span<const unsigned char> bytes);

} // namespace platform
