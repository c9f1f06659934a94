// Sources made to hurt, each written with GDAL's API or as the text a stranger would send: the
// import refuses them in its own words, reads nothing it was not given, waits on nothing.
#include <gtest/gtest.h>

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/ElevationFormats.h"
#include "core/HeightMatrix.h"
#include "examples/dem/SampleRasters.h"
#include "import/SourceGuard.h"
#include "import/TerminalText.h"
#include "tests/support/ImportRasters.h"
#include "tests/support/RunImport.h"
#include "tests/support/TempFolder.h"
#include "viewer/ElevationSource.h"
#include "viewer/MapSource.h"

namespace {

using testsupport::RunImport;
using testsupport::TempFolder;

// Binary mode keeps the text byte for byte, and an existing file is replaced. The stream is a
// temporary that closes at the end of the statement, so the file is complete before the next one
// runs. The folder must already exist.
void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 100 x 100 Byte GeoTIFF of value 7 everywhere.
void writeSevens(const std::filesystem::path &path)
{
    // Only size, type and pixel values are set; whatever else the raster needs comes from
    // RasterLayout's defaults.
    sample::RasterLayout layout;
    layout.columns = 100;
    layout.rows = 100;
    layout.type = GDT_Byte;
    sample::WriteRaster(path, layout, [](int, int) { return 7.0; });
}

// A VRT of one 100 x 100 band whose source element is given whole.
std::string vrtOver(const std::string &source, const std::string &bandClass = "VRTSourcedRasterBand")
{
    // The source text goes in unescaped, so a caller can add further band elements after it (an
    // Overview, a pixel function's code) and must itself escape markup that is meant as text.
    return "<VRTDataset rasterXSize=\"100\" rasterYSize=\"100\">\n"
           "  <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"" +
        bandClass + "\">\n" + source +
        "  </VRTRasterBand>\n"
        "</VRTDataset>\n";
}

// With relative set, GDAL resolves the name against the VRT's own folder; without it the name is
// taken as it stands, which absolute paths and /vsi names need. The name is put into the XML
// unescaped.
std::string simpleSource(const std::string &file, bool relative = true)
{
    return "    <SimpleSource><SourceFilename relativeToVRT=\"" + std::string(relative ? "1" : "0") + "\">" + file +
        "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>\n";
}

// A raw band over file: its bytes, one a pixel.
std::string rawBand(const std::string &file)
{
    // Pixel (x, y) is byte 10 * y + x of the file: (0, 0) is byte 0 and (9, 9) is byte 99, so the
    // 10 x 10 raster takes in exactly the 100 bytes of the secret that the test below writes.
    return "<VRTDataset rasterXSize=\"10\" rasterYSize=\"10\">\n"
           "  <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
           "    <SourceFilename relativeToVRT=\"0\">" +
        file +
        "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>10</LineOffset>\n"
        "  </VRTRasterBand>\n"
        "</VRTDataset>\n";
}

// The files are laid down first, then each case runs the import as a command of its own on one of
// them. A pass needs the refusal's words, a single line on stderr and no output file.
TEST(HostileSource, EachIsRefusedInItsOwnWordsAndNothingElseIsRead)
{
    TempFolder folder;
    const std::filesystem::path in = folder / "in";
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::filesystem::create_directories(in / "tiles");
    std::filesystem::create_directories(elsewhere);
    writeSevens(in / "tiles" / "a.tif");
    writeSevens(elsewhere / "far.tif");
    // Another file's bytes, which no matrix may come to hold: 100 bytes of 201.
    const std::filesystem::path secret = elsewhere / "secret.bin";
    // 201 differs from the 7 that fills the ordinary rasters, so a byte taken from here could not
    // pass for a height of theirs.
    writeText(secret, std::string(100, static_cast<char>(201)));
    // The link's own name lies inside in/, so only following it to its target shows that it leads
    // out of the folder.
    std::filesystem::create_symlink(elsewhere / "far.tif", in / "link.tif");
    // Opening a FIFO for reading blocks until something opens it for writing, which nothing here
    // does: an import that opened it would hang instead of failing.
    ASSERT_EQ(::mkfifo((in / "pipe.tif").c_str(), 0600), 0);

    // Sidecars: a FIFO as GDAL's metadata of a GeoTIFF and as an ASCII grid's .prj, and an
    // overview file that is really a VRT with a raw band over the secret.
    writeSevens(in / "b.tif");
    // No argument names this file. GDAL looks for NAME.aux.xml beside a raster by itself, so a
    // check of the named source alone would miss it.
    ASSERT_EQ(::mkfifo((in / "b.tif.aux.xml").c_str(), 0600), 0);
    sample::RasterLayout grid;
    grid.columns = 20;
    grid.rows = 20;
    grid.driver = "AAIGrid";
    sample::WriteRaster(in / "c.asc", grid, [](int x, int) { return x; });
    // Writing the grid may leave a .prj of its own, and mkfifo fails on a name that exists.
    // Removing a file that is not there is no error.
    std::filesystem::remove(in / "c.prj");
    ASSERT_EQ(::mkfifo((in / "c.prj").c_str(), 0600), 0);
    writeSevens(in / "d.tif");
    // GDAL takes NAME.ovr for a raster's overviews. The case for d.tif asks for 50 x 50 cells of
    // 100 x 100 pixels, a reduced read of the kind that overviews serve.
    writeText(in / "d.tif.ovr", rawBand(secret.string()));

    // A sparse BigTIFF declaring a million by a million pixels, a few hundred kilobytes on disk.
    GDALAllRegister();
    // CSLAddString may move the list as it grows, so its result has to be assigned back each time;
    // a null list is a valid empty one to start from.
    char **options = nullptr;
    for (const char *option :
        {"BIGTIFF=YES", "SPARSE_OK=TRUE", "TILED=YES", "BLOCKXSIZE=8192", "BLOCKYSIZE=8192", "COMPRESS=DEFLATE"})
        options = CSLAddString(options, option);
    // At 8192 pixels a side, a million pixels take 123 tiles each way, 15129 in all. SPARSE_OK
    // leaves out tiles that are not written, so the file holds little more than their index, while
    // the pixels as declared would come to 2 TB.
    GDALDatasetH sparse =
        GDALCreate(GDALGetDriverByName("GTiff"), (in / "sparse.tif").c_str(), 1000000, 1000000, 1, GDT_Int16, options);
    // The list is only needed for the create call, and it is freed before the assertion so that a
    // failure there does not leak it.
    CSLDestroy(options);
    ASSERT_NE(sparse, nullptr);
    // Closing writes the file out; the import runs as another process and sees only what is on
    // disk.
    GDALClose(sparse);

    // A zipped "tile" that unpacks to 65 MiB of zeros, a few kilobytes packed.
    {
        // The path names the archive first and the member inside it second; opening it for writing
        // makes GDAL create the zip.
        const std::string member = "/vsizip/" + (in / "bomb.hgt.zip").string() + "/bomb.hgt";
        VSILFILE *zip = VSIFOpenL(member.c_str(), "wb");
        ASSERT_NE(zip, nullptr);
        // The buffer is 1 MiB, so 65 writes unpack to one MiB more than the 64 MiB that the
        // expected message names as the limit.
        const std::vector<char> zeros(1 << 20, 0);
        for (int i = 0; i < 65; ++i)
            ASSERT_EQ(VSIFWriteL(zeros.data(), 1, zeros.size(), zip), zeros.size());
        // The zip's directory is written on closing; before that the archive cannot be read.
        VSIFCloseL(zip);
    }

    // A name with an escape sequence that retitles a terminal, and markup.
    const std::string hostileName = "\x1b]2;owned\x07<img src=x>.tif";
    // The content is no raster, so the import has to report the file by name, and that brings the
    // escape bytes of the name into the message.
    writeText(in / hostileName, "no raster here\n");

    // The cases below fill the fields by position, so their order matters. An empty text means
    // that the file was already written above; options are added after the source and the output.
    struct Case {
        const char *name;
        std::string file; // in in/, written as a .vrt when text is given
        std::string text; // the VRT's text
        std::string says; // on stderr
        std::vector<std::string> options = {};
    };
    // The curl and plain URLs point at the local machine, so trying one would reach no outside
    // host. The /vsisubfile/ case names a file that exists, so its refusal cannot come from a
    // missing file, and the raw band over tiles/a.tif is refused although that file lies beside
    // the VRT. In the inline case the markup is escaped, so that it arrives as the file name's
    // text instead of as child elements.
    const std::vector<Case> cases = {
        {"a FIFO behind a VRT", "fifo.vrt", vrtOver(simpleSource("pipe.tif")), "is a FIFO, not a regular file"},
        {"a FIFO as GDAL's metadata sidecar", "b.tif", "", "b.tif.aux.xml is a FIFO, not a regular file"},
        {"a FIFO as a grid's .prj", "c.asc", "", "c.prj is a FIFO, not a regular file"},
        {"an overview sidecar that is a VRT", "d.tif", "", "d.tif.ovr is a VRT that another file leads to",
            {"--cells", "50x50", "--resample", "nearest"}},
        {"/vsicurl/", "curl.vrt", vrtOver(simpleSource("/vsicurl/http://127.0.0.1:9/x.tif", false)),
            "is on the network"},
        {"/vsicurl_streaming/", "stream.vrt",
            vrtOver(simpleSource("/vsicurl_streaming/http://127.0.0.1:9/x.tif", false)), "is on the network"},
        {"a plain URL", "url.vrt", vrtOver(simpleSource("http://127.0.0.1:9/x.tif", false)), "is on the network"},
        {"/vsis3/", "s3.vrt", vrtOver(simpleSource("/vsis3/bucket/x.tif", false)), "virtual file systems"},
        {"/vsigs/", "gs.vrt", vrtOver(simpleSource("/vsigs/bucket/x.tif", false)), "virtual file systems"},
        {"/vsiaz/", "az.vrt", vrtOver(simpleSource("/vsiaz/bucket/x.tif", false)), "virtual file systems"},
        {"/vsistdin/", "stdin.vrt", vrtOver(simpleSource("/vsistdin/", false)), "virtual file systems"},
        {"/vsisparse/", "sparse.vrt", vrtOver(simpleSource("/vsisparse/" + secret.string(), false)),
            "virtual file systems"},
        {"/vsisubfile/", "sub.vrt", vrtOver(simpleSource("/vsisubfile/0_100," + secret.string(), false)),
            "virtual file systems"},
        {"vrt://", "nested.vrt", vrtOver(simpleSource("vrt://tiles/a.tif", false)), "is no plain file name"},
        {"MEM", "mem.vrt", vrtOver(simpleSource("MEM:::DATAPOINTER=0x1000,PIXELS=100,LINES=100", false)),
            "a GDAL driver's dataset syntax"},
        {"an inline dataset", "inline.vrt",
            vrtOver(simpleSource("&lt;VRTDataset rasterXSize=\"1\" rasterYSize=\"1\"/&gt;", false)),
            "holds an inline dataset"},
        {"a raw band on another file", "raw.vrt", rawBand(secret.string()), "raw band"},
        {"a raw band on a file beside it", "rawhere.vrt", rawBand((in / "tiles" / "a.tif").string()), "raw band"},
        {"a source outside the VRT's folder", "outside.vrt", vrtOver(simpleSource("../elsewhere/far.tif")),
            "outside the VRT's folder"},
        {"a source reached through a link", "linked.vrt", vrtOver(simpleSource("link.tif")),
            "outside the VRT's folder"},
        {"an overview outside the folder", "overview.vrt",
            vrtOver(simpleSource("tiles/a.tif") + "<Overview><SourceFilename relativeToVRT=\"0\">" +
                (elsewhere / "far.tif").string() + "</SourceFilename><SourceBand>1</SourceBand></Overview>"),
            "outside the VRT's folder"},
        {"a mask band over a raw band", "mask.vrt",
            "<VRTDataset rasterXSize=\"10\" rasterYSize=\"10\"><MaskBand><VRTRasterBand dataType=\"Byte\" "
            "subClass=\"VRTRawRasterBand\"><SourceFilename>" +
                secret.string() + "</SourceFilename></VRTRasterBand></MaskBand></VRTDataset>",
            "raw band"},
        {"Python in a derived band", "python.vrt",
            vrtOver(simpleSource("tiles/a.tif") +
                    "<PixelFunctionLanguage>Python</PixelFunctionLanguage><PixelFunctionCode>import os"
                    "</PixelFunctionCode>",
                "VRTDerivedRasterBand"),
            "code for a pixel function"},
        {"a million by a million pixels", "sparse.tif", "", "source pixels, more than the"},
        {"an archive that unpacks to 65 MiB", "bomb.hgt.zip", "", "more than the 64 MiB the import unpacks"},
        {"a name with an escape sequence and markup", hostileName, "", "is no raster GDAL reads"},
    };
    // All cases share one folder and one output path, so the order of the cases must not matter to
    // the result.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty())
            writeText(in / c.file, c.text);
        const std::filesystem::path output = folder / "out.mtx";
        // A matrix left by an earlier case would make the last check of this one fail for the
        // wrong reason.
        std::filesystem::remove(output);
        std::vector<std::string> args{(in / c.file).string(), "-o", output.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = RunImport(args);
        // Exit code 1 is a refused source. A command line that is wrong gives 2, as the option
        // table in ImportTest.cpp shows, so 2 here would mean that the source was not judged at
        // all.
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // One line, naming the file named, without a control character of the stranger's.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        // The path is looked for as TerminalText renders it, because the raw name of the last case
        // holds the very escape byte that the next check forbids.
        EXPECT_NE(result.err.find(dem::TerminalText((in / c.file).string())), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
        // Nothing written, so no matrix holds the secret's bytes.
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// The viewer's reader is called in this process and its exception is put into words. raw.vrt gets
// a sentence of the viewer's own, while outside.vrt falls back on the import's text.
TEST(HostileSource, TheViewerWordsTheImportsRefusalFromItsAnswerAsData)
{
    TempFolder folder;
    writeSevens(folder / "a.tif");
    writeText(folder / "raw.vrt", rawBand((folder / "a.tif").string()));
    // The name climbs out of the temporary folder to a file built from that folder's name: for a
    // folder /tmp/x it is /tmp/x-none.tif. The folder's name keeps it from matching some other
    // file there.
    writeText(folder / "outside.vrt", vrtOver(simpleSource("../" + folder.path().filename().string() + "-none.tif")));
    viewer::MapSource source;
    // A read that succeeds comes back as "imported", so a missing refusal shows up as a plain text
    // mismatch.
    const auto worded = [&source](const std::filesystem::path &path) {
        try {
            source.read(path);
        } catch (const viewer::ImportFailure &failure) {
            return failure.worded().toStdString();
        }
        return std::string("imported");
    };
    // The viewer's own sentence, not the import's line ("holds a raw band (VRTRawRasterBand)...").
    EXPECT_EQ(worded(folder / "raw.vrt"),
        (folder / "raw.vrt").string() +
            " holds a raw band, which would copy another file's bytes; the import does not read raw bands");
    const std::string missing = worded(folder / "outside.vrt"); // no code of the viewer's: the import's words
    EXPECT_NE(missing.find("cannot be found"), std::string::npos) << missing;
}

// The guard itself, in this process: what no checked text or named file reaches still meets it.
TEST(HostileSource, TheGuardRefusesTheNetworkAndWhatLiesElsewhere)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "in");
    writeText(folder / "in" / "mine.txt", "mine");
    writeText(folder / "theirs.txt", "theirs");
    ASSERT_EQ(::mkfifo((folder / "in" / "pipe").c_str(), 0600), 0);
    // Installing the guard does not by itself block anything: files are judged while a
    // GuardedImport lives, as the open after the loop shows.
    dem::InstallSourceGuard();
    struct Case {
        std::string path;
        bool opens;
        std::string says;
    };
    // mine.txt opens under its own name but not through /vsisubfile/, whose 0_4 covers the whole
    // of its four bytes. So it is the file system that is refused, not the file. The two /vsicurl
    // spellings, with a slash and with a query, must both be caught.
    const std::vector<Case> cases = {
        {(folder / "in" / "mine.txt").string(), true, ""},
        {(folder / "theirs.txt").string(), false, "lies outside the source's folder"},
        {(folder / "in" / "pipe").string(), false, "is a FIFO, not a regular file"},
        {"/vsicurl/http://127.0.0.1:9/x.tif", false, "is on the network"},
        {"/vsicurl?url=http://127.0.0.1:9/x.tif", false, "is on the network"},
        {"/vsis3/bucket/x.tif", false, "is on the network"},
        {"/vsistdin/", false, "virtual file system /vsistdin/"},
        {"/vsisubfile/0_4," + (folder / "in" / "mine.txt").string(), false, "virtual file system /vsisubfile/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A guard for each case keeps one refusal from showing up in the next. It must outlive the
        // open and the query for the refusal. canonical needs an existing folder and gives its
        // path with links resolved.
        const dem::GuardedImport guard({std::filesystem::canonical(folder / "in")});
        VSILFILE *file = VSIFOpenL(c.path.c_str(), "rb");
        EXPECT_EQ(file != nullptr, c.opens);
        if (file != nullptr)
            VSIFCloseL(file);
        // Checked both ways: a path that opens must leave no refusal behind, and one that does not
        // open must leave its reason.
        const auto refusal = guard.refusal();
        EXPECT_EQ(refusal.has_value(), !c.opens);
        if (refusal) {
            EXPECT_NE(refusal->words.find(c.says), std::string::npos) << refusal->words;
        }
    }
    // Outside an import, nothing is judged: the tests' own writes go on.
    VSILFILE *file = VSIFOpenL((folder / "theirs.txt").c_str(), "rb");
    // This is the same file that was refused inside the loop; with no GuardedImport alive it
    // opens.
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
        VSIFCloseL(file);
}

// The counterpart of the refusals: a VRT over tiles in its own subfolder, a zipped tile and the
// list of formats must keep working when the checks are made stricter.
TEST(HostileSource, WhatIsAllowedStillImports)
{
    TempFolder folder;
    // Two tiles side by side in a subfolder, one named relative to the VRT, one absolute.
    std::filesystem::create_directories(folder / "tiles");
    writeSevens(folder / "tiles" / "a.tif");
    sample::RasterLayout layout;
    layout.columns = 100;
    layout.rows = 100;
    layout.type = GDT_Byte;
    sample::WriteRaster(folder / "tiles" / "b.tif", layout, [](int, int) { return 9.0; });
    // The whole 100 x 100 tile is placed unscaled with its left edge at column. Columns 0 and 100
    // fill the two halves of the 200 x 100 mosaic without overlap.
    const auto placed = [](const std::string &file, bool relative, int column) {
        return "<SimpleSource><SourceFilename relativeToVRT=\"" + std::string(relative ? "1" : "0") + "\">" + file +
            "</SourceFilename><SourceBand>1</SourceBand><SrcRect xOff=\"0\" yOff=\"0\" xSize=\"100\" ySize=\"100\"/>"
            "<DstRect xOff=\"" +
            std::to_string(column) + "\" yOff=\"0\" xSize=\"100\" ySize=\"100\"/></SimpleSource>";
    };
    // The second tile is named by an absolute path. It is accepted because it lies under the VRT's
    // folder, not because of how it is written.
    writeText(folder / "mosaic.vrt",
        "<VRTDataset rasterXSize=\"200\" rasterYSize=\"100\"><VRTRasterBand dataType=\"Byte\" band=\"1\">" +
            placed("tiles/a.tif", true, 0) + placed((folder / "tiles" / "b.tif").string(), false, 100) +
            "</VRTRasterBand></VRTDataset>");
    auto result = RunImport({(folder / "mosaic.vrt").string(), "-o", (folder / "mosaic.mtx").string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    core::HeightMatrix matrix = core::ReadMatrixFile(folder / "mosaic.mtx");
    // A cell spans 200 / 71, about 2.8 columns. Cell 0 therefore lies wholly in the tile of sevens
    // and cell 70, from about column 197, wholly in the tile of nines.
    EXPECT_EQ(matrix.cell(0, 0), 7);
    EXPECT_EQ(matrix.cell(70, 70), 9);

    // A zipped SRTM tile, unpacked by GDAL as it reads.
    sample::WriteRaster(
        folder / "N45E007.hgt", testsupport::SrtmTileLayout(), [](int x, int) { return 300.0 + x / 12; });
    const std::string zipped = "/vsizip/" + (folder / "N45E007.hgt.zip").string() + "/N45E007.hgt";
    // CPLCopyFile takes the destination first and returns 0 on success.
    ASSERT_EQ(CPLCopyFile(zipped.c_str(), (folder / "N45E007.hgt").c_str()), 0);
    // With the loose tile gone, only the archive is left to supply the heights.
    std::filesystem::remove(folder / "N45E007.hgt");
    result = RunImport({(folder / "N45E007.hgt.zip").string(), "-o", (folder / "tile.mtx").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The first cell averages about 17 columns. x / 12 is a whole-number division, giving 0 for
    // columns 0 to 11 and 1 for 12 to 16, so the mean is about 300.3 and rounds to 300.
    EXPECT_EQ(core::ReadMatrixFile(folder / "tile.mtx").cell(0, 0), 300);

    // The list of formats read: the table, one line each.
    result = RunImport({"--list-formats"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Counting line ends ties the output to the table itself, so a format added there needs no
    // change here.
    EXPECT_EQ(
        static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n')), dem::ElevationFormats.size());
    EXPECT_NE(result.out.find("GTiff\tGeoTIFF\t.tif .tiff\n"), std::string::npos) << result.out;
}

} // namespace
