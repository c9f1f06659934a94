// Fuzzes gradient files: decoding and loading agree, and every lookup agrees with the linear search.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/MapSurvey.h"
#include "core/MatrixBuilder.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz::Fail;

// A surface whose colours the fuzzer picks: mostly gradient entries, some near misses, the
// border colour and black, over a map of a size the fuzzer picks too (16 x 16 by default).
class PickedSurface final : public core::ColourSurface {
public:
    PickedSurface(const core::GradientTable &gradient, std::span<const std::uint8_t> picks)
    {
        int lastX = 15;
        int lastY = 15;
        if (picks.size() >= 2) {
            lastX = picks[0] % core::MatrixSide;
            lastY = picks[1] % core::MatrixSide;
            picks = picks.subspan(2);
        }
        for (int i = 0; i < core::CellCount; ++i) {
            if (i % core::MatrixSide > lastX || i / core::MatrixSide > lastY) {
                m_colours[i] = core::BorderColour;
                continue;
            }
            const int pick = picks.empty() ? i % 256 : picks[static_cast<std::size_t>(i) % picks.size()];
            const std::int32_t entry = gradient.Entries[static_cast<std::size_t>(pick)];
            switch (pick % 16) {
            case 13:
                m_colours[i] = core::BorderColour;
                break;
            case 14:
                m_colours[i] = entry ^ 1;
                break;
            case 15:
                m_colours[i] = 0;
                break;
            default:
                m_colours[i] = entry;
                break;
            }
        }
    }
    std::int32_t colourAt(int x, int y) const override { return m_colours.at(core::MatrixSide * y + x); }

private:
    std::array<std::int32_t, core::CellCount> m_colours{};
};

// The expected table: entry k from the little-endian bytes 4k..4k+3, missing bytes 0.
core::GradientTable expectedTable(std::span<const std::uint8_t> bytes)
{
    core::GradientTable table;
    for (std::size_t k = 0; k < core::GradientEntries; ++k) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b)
            if (4 * k + b < bytes.size())
                bits |= std::uint32_t{bytes[4 * k + b]} << (8 * b);
        table.Entries[k] = static_cast<std::int32_t>(bits);
    }
    return table;
}

void checkLookups(const core::GradientTable &table)
{
    const core::GradientLookup lookup(table);
    const fuzz::FirstIndex firstIndex(table.Entries);
    // linear: FindLinear too. Its 256 compares per colour are most of this target's time, and
    // a plain search finds every absent colour alike, so it is asked about each entry and a few
    // absent colours; the hashed lookup, whose probes differ per colour, about all of them.
    auto check = [&](std::int32_t colour, bool linear) {
        const int expected = firstIndex(colour);
        if (lookup.find(colour) != expected)
            Fail("GradientLookup misses the first entry of a colour", "colour " + std::to_string(colour));
        if (linear && core::FindLinear(table, colour) != expected)
            Fail("FindLinear misses the first entry of a colour", "colour " + std::to_string(colour));
    };
    bool first = true;
    for (const std::int32_t entry : table.Entries) {
        check(entry, true);
        check(entry ^ 1, first);
        check(entry ^ 0x1000000, first);
        // The same slot of a 1024-slot hash table, for many hashes.
        check(static_cast<std::int32_t>(static_cast<std::uint32_t>(entry) + 1024u), first);
        first = false;
    }
    check(0, true);
    check(core::BorderColour, true);
    check(-1, true);
}

// Builds with both lookup methods from the same texts; results, texts and failures agree.
void checkBuilds(const core::GradientTable &table, std::span<const std::uint8_t> tail)
{
    static const char *const maxima[] = {"300", "-300", "2147483647", "1e12", "0,5", "-0", "255", "x"};
    static const char *const minima[] = {"0", "-5.5", "2e9", "-2147483648", "0.5", "-0", "1e-320", ""};
    const std::uint8_t choice = tail.empty() ? 0 : tail[0];
    const PickedSurface surface(table, tail.empty() ? tail : tail.subspan(1));

    core::TextFields fields[2];
    core::HeightMatrix matrices[2];
    std::string failures[2];
    for (int i = 0; i < 2; ++i) {
        fields[i].maximum = maxima[choice % 8];
        fields[i].minimum = minima[choice / 8 % 8];
        try {
            core::BuildMatrix(fields[i], surface, table, matrices[i],
                i == 0 ? core::LookupMethod::Table : core::LookupMethod::Linear);
        } catch (const core::ConversionError &error) {
            failures[i] = std::string("conversion: ") + error.what();
        } catch (const core::OverflowError &error) {
            failures[i] = std::string("overflow: ") + error.what();
        }
    }
    if (!(matrices[0] == matrices[1]) || failures[0] != failures[1] || fields[0].maximum != fields[1].maximum ||
        fields[0].minimum != fields[1].minimum)
        Fail("the two lookup methods build different matrices", failures[0] + " / " + failures[1]);

    // The survey walks the same rectangle with the same lookup as the build.
    const core::MapSurvey survey = core::SurveyMap(surface, table);
    const fuzz::FirstIndex firstIndex(table.Entries);
    int matched = 0;
    int largest = 0;
    for (int y = 0; y <= survey.lastRow; ++y)
        for (int x = 0; x <= survey.lastColumn; ++x)
            if (const int k = firstIndex(surface.colourAt(x, y)); k >= 0) {
                ++matched;
                largest = std::max(largest, k);
            }
    if (survey.matchedPixels != matched || survey.largestIndex != largest)
        Fail("the survey counts differently from a sorted search", std::to_string(matched));
    if (failures[0].empty() && (survey.lastColumn != matrices[0].LastColumn || survey.lastRow != matrices[0].LastRow))
        Fail("the survey and the build disagree on the extent", "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::MakeWorkFolder("gradient");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const core::GradientTable decoded = core::DecodeGradient(bytes);
    if (!(decoded == expectedTable(bytes)))
        Fail("DecodeGradient does not read entry k from bytes 4k..4k+3", std::to_string(size) + " bytes");
    const auto encoded = core::EncodeGradient(decoded);
    if (!(core::DecodeGradient(encoded) == decoded))
        Fail("EncodeGradient does not give back the table", "");

    // Through a file: the same table, and the file is left exactly as it was.
    const std::filesystem::path path = fuzz::WorkFolder() / "gradient.pix";
    fuzz::WriteFile(path, bytes);
    core::GradientTable loaded;
    loaded.Entries.fill(0x12345678);
    core::LoadGradient(loaded, path, core::MissingGradient::Fail);
    if (!(loaded == decoded))
        Fail("LoadGradient and DecodeGradient read different tables", std::to_string(size) + " bytes");
    if (fuzz::ReadFile(path) != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
        Fail("LoadGradient changed the gradient file", "");

    checkLookups(decoded);
    checkBuilds(decoded,
        size > core::GradientFileSize ? bytes.subspan(core::GradientFileSize) : std::span<const std::uint8_t>());
    return 0;
}
