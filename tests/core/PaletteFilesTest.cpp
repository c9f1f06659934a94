// Palette files: each format read back to the gradient's 256 colours in index order, and the
// entries' names.
#include "core/PaletteFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Surfaces.h"

namespace core {
namespace {

// Distinct colours in all three channels, so a swapped channel or entry shows.
GradientTable testGradient()
{
    GradientTable gradient;
    // Entry k holds red k, green 255 - k and blue 7k mod 256, so k = 9 gives 9, 246, 63. As 7 is
    // odd, no blue value repeats among the 256 entries.
    for (int k = 0; k < GradientEntries; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = k | ((255 - k) << 8) | (((7 * k) % 256) << 16);
    return gradient;
}

// Packs red into the low byte, green above it and blue above that, the same layout as the
// gradient's entries. Each channel must stay within 0 to 255 or it spills into the next one: 9,
// 246, 63 gives 0x3FF609.
std::int32_t colourOf(unsigned r, unsigned g, unsigned b)
{
    return static_cast<std::int32_t>(r | g << 8 | b << 16);
}

// Each reader follows the format as the paint programs read it, not as the writer writes it.
std::vector<std::int32_t> readGimp(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "GIMP Palette");
    std::vector<std::int32_t> colours;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.starts_with("Name:") || line.starts_with("Columns:"))
            continue;
        std::istringstream fields(line);
        unsigned r = 0, g = 0, b = 0;
        // Only the three leading numbers are taken. The entry's name behind them stays unread, so
        // a wrong name does not fail here.
        EXPECT_TRUE(fields >> r >> g >> b) << line;
        colours.push_back(colourOf(r, g, b));
    }
    return colours;
}

std::vector<std::int32_t> readJasc(const std::string &text)
{
    std::istringstream in(text);
    std::string magic, version;
    int count = 0;
    in >> magic >> version >> count;
    EXPECT_EQ(magic, "JASC-PAL");
    EXPECT_EQ(version, "0100");
    std::vector<std::int32_t> colours;
    unsigned r = 0, g = 0, b = 0;
    // Reading stops at the end or at the first thing that is not a number, so the count announced
    // in the header is compared with the colours really found.
    while (in >> r >> g >> b)
        colours.push_back(colourOf(r, g, b));
    EXPECT_EQ(count, static_cast<int>(colours.size()));
    return colours;
}

std::vector<std::int32_t> readAdobe(const std::string &bytes)
{
    EXPECT_EQ(bytes.size(), 768u);
    std::vector<std::int32_t> colours;
    // A wrong size only records a failure and the loop still runs, so the bound on i + 2 keeps it
    // inside the bytes. The casts matter where char is signed: 0xFF would widen to all ones and
    // swamp the other channels.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        colours.push_back(colourOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
            static_cast<unsigned char>(bytes[i + 2])));
    return colours;
}

std::vector<std::int32_t> readPaintNet(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    std::vector<std::int32_t> colours;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        EXPECT_EQ(line.size(), 8u) << line;
        // The eight hex digits hold alpha, red, green and blue from the top, so FF09F63F yields 9,
        // 246, 63.
        const unsigned long argb = std::stoul(line, nullptr, 16);
        EXPECT_EQ(argb >> 24, 0xFFu);
        colours.push_back(colourOf((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    }
    return colours;
}

TEST(PaletteFilesTest, EachFormatReadsBackAsTheGradientInIndexOrder)
{
    GradientTable gradient = testGradient();
    gradient.Entries[9] |= 0x7F000000; // the top byte is no colour and is not written
    // Entry 9 is 0x7F3FF609 by now and is expected back as 0x3FF609.
    const std::vector<std::int32_t> expected = [&] {
        std::vector<std::int32_t> colours;
        for (const std::int32_t entry : gradient.Entries)
            colours.push_back(entry & 0xFFFFFF);
        return colours;
    }();
    const std::vector<std::string> names = PaletteEntryNames(gradient, HeightScale{});
    struct Case {
        const char *extension;
        std::vector<std::int32_t> (*read)(const std::string &);
    };
    // The capitals in ".PAL" check that the extension is recognised whatever its case.
    for (const Case &c :
        {Case{".gpl", readGimp}, Case{".PAL", readJasc}, Case{".act", readAdobe}, Case{".txt", readPaintNet}}) {
        SCOPED_TRACE(c.extension);
        const std::optional<PaletteFormat> format = PaletteFormatOf(c.extension);
        // ASSERT leaves the test when no format was found, because the next line dereferences the
        // optional.
        ASSERT_TRUE(format);
        EXPECT_EQ(c.read(EncodePalette(*format, gradient, names)), expected);
    }
    EXPECT_FALSE(PaletteFormatOf(".png"));
    EXPECT_FALSE(PaletteFormatOf(""));
    // Three names cannot cover 256 entries, and the encoder must throw instead of writing a
    // partial palette.
    EXPECT_THROW(EncodePalette(PaletteFormat::Gimp, gradient, std::vector<std::string>(3)), std::invalid_argument);
}

TEST(PaletteFilesTest, GimpLinesNameTheIndexAndItsHeight)
{
    // A span of 300 over 255 entries gives a whole step of 1, so entry 255 is expected at height
    // 255 and not at 300.
    const std::string text = EncodePalette(PaletteFormat::Gimp, testsupport::GreyRampTable(),
        PaletteEntryNames(testsupport::GreyRampTable(), HeightScale{0.0, 300}));
    EXPECT_TRUE(text.starts_with("GIMP Palette\nName: ")) << text.substr(0, 60);
    EXPECT_NE(text.find("\nColumns: 16\n"), std::string::npos);
    EXPECT_NE(text.find("\n  0   0   0\t0: height 0\n"), std::string::npos);
    EXPECT_NE(text.find("\n255 255 255\t255: height 255\n"), std::string::npos);
}

TEST(PaletteFilesTest, NamesGiveEachIndexTheHeightItConvertsTo)
{
    // The top usable entry is 200 (above it: a repeat, magenta, top bytes), so the step is
    // span 1000 / 200 = 5 from minimum 10.
    GradientTable gradient = testsupport::GreyRampTable();
    gradient.Entries[201] = gradient.Entries[4];
    gradient.Entries[202] = BorderColour;
    for (int k = 203; k < GradientEntries; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = 0x01000000;
    const std::vector<std::string> names = PaletteEntryNames(gradient, HeightScale{10.0, 1000});
    // The checks below index up to 255, so a wrong size has to end the test here.
    ASSERT_EQ(names.size(), 256u);
    EXPECT_EQ(names[0], "0: height 10");
    // The height is the minimum plus index times step: 10 + 3 * 5 = 25, and entry 200 reaches 10 +
    // 200 * 5 = 1010.
    EXPECT_EQ(names[3], "3: height 25");
    EXPECT_EQ(names[200], "200: height 1010");
    EXPECT_EQ(names[201], "201: as 4");
    EXPECT_EQ(names[202], "202: border colour");
    EXPECT_EQ(names[255], "255: matches no pixel");
}

} // namespace
} // namespace core
