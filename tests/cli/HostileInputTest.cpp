// hillwright-cli given inputs that are no regular files, names too long, pictures that lie about
// their size, and run under file-size and memory limits in a child that keeps the default signals.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;
using clitest::RunCli;

using testsupport::NamesIn;

namespace {

const std::string Gradient = clitest::GreyRampGradient().string();
const std::string Hill = clitest::ExampleMap("hill.bmp").string();
const std::string Ridge = clitest::ExampleMap("ridge.bmp").string();

// Whether text holds part, a first letter of either case (reasons read on after a colon).
bool mentions(const std::string &text, const std::string &part)
{
    if (text.find(part) != std::string::npos)
        return true;
    std::string lowered = part;
    lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
    return text.find(lowered) != std::string::npos;
}

// Whether every line of err is the program's own (no Qt warning before the real message).
bool onlyOwnLines(const std::string &err)
{
    std::size_t begin = 0;
    while (begin < err.size()) {
        const std::size_t end = err.find('\n', begin);
        if (err.compare(begin, 15, "hillwright-cli:") != 0)
            return false;
        begin = end == std::string::npos ? err.size() : end + 1;
    }
    return true;
}

void putLe(std::string &bytes, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP header (file and info header, 54 bytes) claiming width x height at bitsPerPixel with the
// given compression and pixel data offset.
std::string bmpHeader(int width, int height, int bitsPerPixel, int compression, std::uint32_t dataOffset)
{
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLe(bytes, 10, dataOffset, 4);
    putLe(bytes, 14, 40, 4);
    putLe(bytes, 18, static_cast<std::uint32_t>(width), 4);
    putLe(bytes, 22, static_cast<std::uint32_t>(height), 4);
    putLe(bytes, 26, 1, 2);
    putLe(bytes, 28, static_cast<std::uint32_t>(bitsPerPixel), 2);
    putLe(bytes, 30, static_cast<std::uint32_t>(compression), 4);
    return bytes;
}

void writeText(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

using testsupport::ChildResult;

// Runs hillwright-cli with args under the given resource limit, its signals at their defaults.
ChildResult runLimited(const std::vector<std::string> &args, int resource, rlim_t limit)
{
    return testsupport::RunLimited(HILLWRIGHT_CLI, args, resource, limit);
}

// A picture's bytes and what converting them must give.
struct PictureCase {
    const char *name;
    QByteArray bytes;
    std::string reason; // empty: converts without a word
};

class HostileInputTest : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Converts each case's bytes as the map named so: without a word when its reason is empty,
    // else exit 1 with the program's one line "cannot read the picture: <reason>" and nothing
    // before it (no decoder's own complaint).
    void expectOutcomes(const std::vector<PictureCase> &cases, const std::string &name = "damaged.png") const
    {
        for (const PictureCase &c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path map = path(name);
            writeText(map, c.bytes.toStdString());
            const auto result = RunCli({"convert", map.string(), "--gradient", Gradient});
            if (c.reason.empty()) {
                EXPECT_EQ(result.exitCode, 0) << result.err;
                EXPECT_EQ(result.err, "");
            } else {
                EXPECT_EQ(result.exitCode, 1);
                EXPECT_EQ(
                    result.err, "hillwright-cli: " + map.string() + ": cannot read the picture: " + c.reason + "\n");
            }
        }
    }

    QTemporaryDir m_dir;
};

} // namespace

// Each input would block a plain open or read for ever (a pipe without a writer, a device without
// end) or is no file at all: every read path refuses it at once, writes nothing and says why.
TEST_F(HostileInputTest, NonRegularInputsAreRefusedAtOnceByEveryCommand)
{
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
    fs::create_directory(path("folder"));
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    const struct {
        std::string file;
        const char *reason;
    } inputs[] = {{path("pipe").string(), "not a regular file"}, {"/dev/zero", "not a regular file"},
        {path("folder").string(), "Is a directory"}, {path("loop-a").string(), "Too many levels of symbolic links"}};
    const fs::path out = path("out");
    for (const auto &input : inputs) {
        const std::string &in = input.file;
        const std::vector<std::vector<std::string>> commands{
            {"convert", in, "-o", out.string(), "--gradient", Gradient},
            {"convert", Hill, "-o", out.string(), "--gradient", in},
            {"info", in},
            {"export", in, "-o", out.string() + ".csv"},
            {"inspect", in, "--gradient", Gradient},
            {"gradient", "--from", in, "-o", out.string()},
            {"gradient", "--show", in, "-o", out.string() + ".png"},
        };
        for (const auto &command : commands) {
            std::string line;
            for (const std::string &word : command)
                line += word + " ";
            SCOPED_TRACE(line);
            const auto result = RunCli(command);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(mentions(result.err, input.reason)) << result.err;
            EXPECT_TRUE(onlyOwnLines(result.err)) << result.err;
        }
    }
    EXPECT_EQ(NamesIn(m_dir.path().toStdString()), (std::set<std::string>{"folder", "loop-a", "loop-b", "pipe"}));
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
}

TEST_F(HostileInputTest, APipeInABatchFailsAloneAndTheOtherMapsConvert)
{
    fs::create_directory(path("out"));
    fs::copy_file(Hill, path("a.bmp"));
    ASSERT_EQ(::mkfifo(path("b.bmp").c_str(), 0644), 0);
    fs::copy_file(Ridge, path("c.bmp"));
    const auto result = RunCli({"convert", path("a.bmp").string(), path("b.bmp").string(), path("c.bmp").string(), "-o",
        path("out").string(), "--gradient", Gradient});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(mentions(result.err, "b.bmp: cannot read the picture: not a regular file")) << result.err;
    EXPECT_EQ(NamesIn(path("out")), (std::set<std::string>{"a.mtx", "c.mtx"}));
}

TEST_F(HostileInputTest, NamesLongerThanThePathLimitAreTooLong)
{
    const std::string name = path(std::string(PATH_MAX, 'n')).string();
    for (const std::vector<std::string> &command :
        {std::vector<std::string>{"convert", name + ".bmp", "--gradient", Gradient}, {"info", name + ".mtx"}}) {
        SCOPED_TRACE(command[0]);
        const auto result = RunCli(command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(mentions(result.err, "File name too long")) << result.err.substr(result.err.size() - 100);
    }
}

// An uncompressed BMP of 154 bytes claiming 8000 x 8000 pixels holds no picture: it is reported
// as cut short from its header, without decoding (or allocating) anything.
TEST_F(HostileInputTest, TinyFileClaimingAHugePictureIsCutShort)
{
    std::string bytes = bmpHeader(8000, 8000, 24, 0, 54);
    bytes.resize(154, '\0');
    writeText(path("huge.bmp"), bytes);
    // A small one missing its last row is cut short as well.
    std::string small = bmpHeader(4, 4, 24, 0, 54);
    small.resize(54 + 3 * 12, '\x7f'); // 4 rows of 12 bytes are promised
    writeText(path("short.bmp"), small);
    for (const char *name : {"huge.bmp", "short.bmp"}) {
        SCOPED_TRACE(name);
        const auto result = RunCli({"convert", path(name).string(), "--gradient", Gradient});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(mentions(result.err, "cannot read the picture: the file is cut short")) << result.err;
    }
    EXPECT_FALSE(fs::exists(path("huge.mtx")));
    EXPECT_FALSE(fs::exists(path("short.mtx")));
}

// A map cut short in the formats a paint program saves (BMP, PNG, JPEG) is refused with the
// program's own one line: libpng's "Read Error" never reaches stderr.
TEST_F(HostileInputTest, AMapCutShortInAnyFormatIsOneLineOfItsOwn)
{
    const QImage hill(QString::fromStdString(Hill));
    ASSERT_FALSE(hill.isNull());
    for (const char *format : {"bmp", "png", "jpg"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(hill.save(&buffer, format));
        const fs::path cut = path(std::string("cut.") + format);
        writeText(cut, bytes.left(bytes.size() / 2).toStdString());
        const auto result = RunCli({"convert", cut.string(), "--gradient", Gradient});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
            "hillwright-cli: " + cut.string() + ": cannot read the picture: the file is cut short (" +
                std::to_string(bytes.size() / 2) + " bytes, " +
                (std::string(format) == "bmp"          ? "its header promises " + std::to_string(bytes.size())
                        : std::string(format) == "png" ? std::string("the PNG ends before its IEND chunk")
                                                       : std::string("the JPEG ends before its EOI marker")) +
                ")\n");
    }
}

// A whole PNG with a damaged chunk (a type of no letters, a critical chunk's CRC wrong) is refused
// in the program's own words: libpng never gets to print its complaint first. A wrong CRC in an
// ancillary chunk, which libpng skips, still converts.
TEST_F(HostileInputTest, APngWithADamagedChunkIsOneLineOfItsOwn)
{
    const QImage hill(QString::fromStdString(Hill));
    ASSERT_FALSE(hill.isNull());
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(hill.save(&buffer, "png"));
    const qsizetype idat = png.indexOf("IDAT") - 4;
    ASSERT_GT(idat, 8);
    // An ancillary chunk (tEXt) placed before IDAT, its CRC left as zeros.
    const QByteArray text = QByteArray::fromHex("00000001") + "tEXt" + "x" + QByteArray(4, '\0');

    QByteArray badType = png;
    badType[idat + 5] = '#';
    QByteArray badCrc = png;
    const qsizetype idatLength =
        qsizetype(static_cast<unsigned char>(png[idat]) << 24 | static_cast<unsigned char>(png[idat + 1]) << 16 |
            static_cast<unsigned char>(png[idat + 2]) << 8 | static_cast<unsigned char>(png[idat + 3]));
    badCrc[idat + 8 + idatLength] = char(badCrc[idat + 8 + idatLength] ^ 0x01);
    expectOutcomes({
        {"type", badType,
            "the PNG's chunk at byte " + std::to_string(idat) + " is damaged (its type is not four letters)"},
        {"critical CRC", badCrc,
            "the PNG's IDAT chunk at byte " + std::to_string(idat) + " is damaged (its CRC does not match)"},
        {"ancillary CRC", png.left(idat) + text + png.mid(idat), ""},
    });
}

QByteArray bigEndian32(std::uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A PNG written chunk by chunk (length, type, data, CRC), as a damaged file may be.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray typed = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), static_cast<uInt>(typed.size())));
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + typed + bigEndian32(crc);
}

QByteArray pngHeader(std::uint32_t side, int depth, int colourType, int interlace = 0)
{
    const char fields[5] = {char(depth), char(colourType), 0, 0, char(interlace)};
    return pngChunk("IHDR", bigEndian32(side) + bigEndian32(side) + QByteArray(fields, 5));
}

QByteArray zlibOf(const QByteArray &raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
        static_cast<uLong>(raw.size()), 6);
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

// A PNG that libpng would refuse with its own "libpng error: ..." on stderr is refused first, in
// the program's one line: chunks that run to IEND but whose type is no letters, whose image data
// does not inflate to the rows the header promises, or whose structure libpng does not accept.
// What libpng reads (data past the last row, a palette an RGB picture does not use, interlaced
// rows in several IDAT chunks) still converts without a word, and so does a picture whose name
// guesses its format wrong.
TEST_F(HostileInputTest, APngThatLibpngWouldRefuseIsOneLineOfItsOwn)
{
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray end = pngChunk("IEND", {});
    // 4 x 4 RGB: each row a filter byte and 12 bytes of pixels.
    const QByteArray header = pngHeader(4, 8, 2);
    QByteArray rows;
    for (int y = 0; y < 4; ++y)
        rows += QByteArray(1, '\0') + QByteArray(12, char(40 * y));
    const QByteArray data = zlibOf(rows);
    const QByteArray image = pngChunk("IDAT", data);
    QByteArray wrongCheck = data;
    wrongCheck[wrongCheck.size() - 1] = char(wrongCheck[wrongCheck.size() - 1] ^ 1);
    QByteArray badFilter = rows;
    badFilter[13] = 5;
    const QByteArray palette = pngChunk("PLTE", QByteArray(6, '\x7f'));
    const QByteArray indices = zlibOf(QByteArray(8, '\0')); // 4 x 4 at 1 bit: a filter byte and a byte a row
    // 5 x 5 at 2 bits a pixel, interlaced: the seven passes' widths and rows (Adam7).
    QByteArray interlacedRows;
    for (const auto &[width, rowCount] :
        std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 1}, {2, 3}, {5, 2}})
        for (int r = 0; r < rowCount; ++r)
            interlacedRows += QByteArray(1, '\0') + QByteArray((width * 2 + 7) / 8, '\x55');
    const QByteArray interlaced = zlibOf(interlacedRows);
    const qsizetype third = interlaced.size() / 3;
    QFile hill(QString::fromStdString(Hill));
    ASSERT_TRUE(hill.open(QIODevice::ReadOnly));
    const QByteArray bmp = hill.readAll();
    // An icon directory of one image, the PNG after it (the icon reader hands it to libpng).
    const auto icon = [](const QByteArray &png) {
        const auto littleEndian32 = [](std::uint32_t value) {
            const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
            return QByteArray(bytes, 4);
        };
        const char directory[] = {0, 0, 1, 0, 1, 0, 4, 4, 0, 0, 1, 0, 32, 0};
        return QByteArray(directory, sizeof directory) + littleEndian32(std::uint32_t(png.size())) +
            littleEndian32(22) + png;
    };

    expectOutcomes({
        {"chunk type of no letters",
            signature + header + pngChunk(QByteArray("\x0d\x48\xc3\x52", 4), "abc") + image + end,
            "the PNG's chunk at byte 33 is damaged (its type is not four letters)"},
        {"corrupt compressed data", signature + header + pngChunk("IDAT", QByteArray("\x78\x01\x07\x00", 4)) + end,
            "the PNG's image data is damaged (invalid block type)"},
        {"wrong check value", signature + header + pngChunk("IDAT", wrongCheck) + end,
            "the PNG's image data is damaged (incorrect data check)"},
        {"fewer rows", signature + header + pngChunk("IDAT", zlibOf(rows.left(39))) + end,
            "the PNG's image data is damaged (it ends before the last row)"},
        {"stream cut", signature + header + pngChunk("IDAT", data.left(data.size() - 4)) + end,
            "the PNG's image data is damaged (its IDAT chunks end before its compressed stream)"},
        {"filter type", signature + header + pngChunk("IDAT", zlibOf(badFilter)) + end,
            "the PNG's image data is damaged (a row of the unknown filter type 5)"},
        {"no IHDR first", signature + image + header + end, "the PNG does not begin with its IHDR chunk"},
        {"IHDR out of limits", signature + pngHeader(4, 7, 2) + image + end,
            "the PNG's IHDR chunk at byte 8 is damaged (bit depth 7 with colour type 2)"},
        {"second IHDR", signature + header + image + header + end,
            "the PNG's IHDR chunk at byte " + std::to_string(33 + image.size()) + " is damaged (a second one)"},
        {"unknown critical chunk", signature + header + pngChunk("ABCD", "x") + image + end,
            "the PNG's ABCD chunk at byte 33 is critical and of a kind the reader does not know"},
        {"palette missing", signature + pngHeader(4, 1, 3) + pngChunk("IDAT", indices) + end,
            "the PNG's palette (its PLTE chunk) is missing before its image data"},
        {"second palette", signature + pngHeader(4, 1, 3) + palette + palette + pngChunk("IDAT", indices) + end,
            "the PNG's PLTE chunk at byte 51 is damaged (a second one)"},
        {"no image data", signature + header + end, "the PNG holds no image data (no IDAT chunk before IEND)"},
        {"an icon's damaged PNG", icon(signature + header + pngChunk("IDAT", QByteArray("\x78\x01\x07\x00", 4)) + end),
            "the icon's first image: the PNG's image data is damaged (invalid block type)"},
        {"data past the last row, an unused odd palette",
            signature + header + pngChunk("PLTE", QByteArray(7, '\0')) + pngChunk("IDAT", zlibOf(rows + rows)) + end,
            ""},
        {"an icon's whole PNG", icon(signature + header + image + end), ""},
        // The name's .png is only a guess: libpng never sees bytes that are no PNG.
        {"no picture under a .png name", "not a picture", "unable to read image data"},
        {"a BMP under a .png name", bmp, ""},
        {"interlaced rows in three chunks",
            signature + pngHeader(5, 2, 3, 1) + palette + pngChunk("IDAT", interlaced.left(third)) +
                pngChunk("IDAT", interlaced.mid(third, third)) + pngChunk("IDAT", interlaced.mid(2 * third)) + end,
            ""},
    });
}

// A JPEG of SOI and EOI alone: its reader knows no format for it (and reported one that is
// none, which crashed the size check); it is one line of the program's own.
TEST_F(HostileInputTest, AJpegOfNoImageIsOneLineOfItsOwn)
{
    expectOutcomes({{"SOI and EOI", QByteArray("\xff\xd8\xff\xd9", 4), "unable to read image data"}}, "empty.jpg");
}

// With SIGXFSZ at its default (as a parent shell leaves it), a write past `ulimit -f` must not
// end the program: each output reports "File too large" and leaves nothing, old files stay.
TEST_F(HostileInputTest, FileSizeLimitIsFileTooLargeAndLeavesNothing)
{
    fs::create_directory(path("out"));
    const std::vector<unsigned char> old(100, 0x42);
    clitest::WriteBytes(path("out/ridge.mtx"), old);
    const fs::path matrix = path("m.mtx");
    ASSERT_EQ(RunCli({"convert", Hill, "-o", matrix.string(), "--gradient", Gradient}).exitCode, 0);
    const auto before = NamesIn(path(""));

    const std::vector<std::vector<std::string>> commands{
        {"convert", Hill, Ridge, "-o", path("out").string(), "--gradient", Gradient},
        {"export", matrix.string(), "-o", path("m.csv").string()},
        {"gradient", "--grey", "-o", path("g.pix").string()},
        {"gradient", "--show", Gradient, "-o", path("g.png").string()},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const ChildResult result = runLimited(command, RLIMIT_FSIZE, 100);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(mentions(result.err, "File too large")) << result.err;
    }
    EXPECT_EQ(NamesIn(path("")), before);
    EXPECT_EQ(NamesIn(path("out")), (std::set<std::string>{"ridge.mtx"}));
    EXPECT_EQ(clitest::ReadBytes(path("out/ridge.mtx")), old);
}

// A picture whose pixels do not fit in the memory left (`ulimit -v`) is out of memory, not a
// picture that cannot be read; the same limit converts a small map.
TEST_F(HostileInputTest, MemoryLimitIsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a virtual memory limit";
#endif
    // 8000 x 8000 at 24 bits: 192 MB of pixels in a sparse file, 256 MB once decoded.
    std::string header = bmpHeader(8000, 8000, 24, 0, 54);
    writeText(path("wide.bmp"), header);
    fs::resize_file(path("wide.bmp"), 54 + std::uintmax_t{8000} * 8000 * 3);
    constexpr rlim_t Limit = rlim_t{220} << 20;

    const ChildResult small =
        runLimited({"convert", Hill, "-o", path("hill.mtx").string(), "--gradient", Gradient}, RLIMIT_AS, Limit);
    ASSERT_EQ(small.exitCode, 0) << "the limit leaves too little to start: " << small.err;
    const ChildResult big =
        runLimited({"convert", path("wide.bmp").string(), "--gradient", Gradient}, RLIMIT_AS, Limit);
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_TRUE(mentions(big.err, "wide.bmp: out of memory")) << big.err;
    EXPECT_FALSE(fs::exists(path("wide.mtx")));
    // A template too large for the memory left says so in words, naming its output.
    const ChildResult made =
        runLimited({"template", "--size", "16384x16384", "-o", path("big.bmp").string(), "--gradient", Gradient},
            RLIMIT_AS, Limit);
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_EQ(made.err, "hillwright-cli: " + path("big.bmp").string() + ": out of memory\n");
    EXPECT_FALSE(fs::exists(path("big.bmp")));
}
