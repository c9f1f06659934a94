// The gradient as palette files for paint programs: GIMP .gpl, JASC-PAL .pal, Adobe .act, Paint.NET .txt.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GradientTable.h"
#include "core/MatrixBuilder.h"

namespace core {

enum class PaletteFormat {
    Gimp,     // .gpl: GIMP, Krita, Inkscape; "R G B name" lines
    Jasc,     // .pal: JASC-PAL text, read by many editors
    Adobe,    // .act: 256 RGB triplets, 768 bytes
    PaintNet, // .txt: AARRGGBB lines; Paint.NET shows only the first PaintNetShownEntries
};

inline constexpr int PaintNetShownEntries = 96;

// Returns the format a file extension names (".gpl", ".pal", ".act", ".txt", any letter case);
// nullopt for any other.
std::optional<PaletteFormat> PaletteFormatOf(std::string_view extension) noexcept;

// Returns one name per gradient entry: its index and the height a pixel of it gets with the
// scale, for a map that holds the largest index a pixel can match (the usual case: the top
// colour is painted somewhere). An entry a pixel cannot match says why instead: the colour of a
// lower index, the border colour, or a non-zero top byte.
std::vector<std::string> PaletteEntryNames(const GradientTable &gradient, const HeightScale &scale);

// Returns the bytes of the palette file: the 256 entries in index order (top bytes dropped),
// named where the format keeps names. names holds one name per entry or is empty.
// Throws std::invalid_argument when names holds another number of names.
std::string EncodePalette(PaletteFormat format, const GradientTable &gradient, std::span<const std::string> names = {});

// Returns whether entry k is the one a pixel of its colour matches: its top byte is 0 and no
// lower index holds the same colour.
bool IsOwnMatch(const GradientTable &gradient, int k) noexcept;

} // namespace core
