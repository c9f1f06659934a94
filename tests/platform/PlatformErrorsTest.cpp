// The picture and export errors carry what went wrong as fields: the file, the reason, the errno.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "core/Errors.h"
#include "platform/ExportFiles.h"
#include "platform/MapImage.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;
using Kind = platform::ExportError::Kind;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder, which QTemporaryDir removes along with the object.
class PlatformErrorsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // In the system's own form, as the errors name it ('\' on Windows).
    fs::path path(const std::string &name) const
    {
        // Qt gives the folder with '/' on every system. Without make_preferred the exact
        // comparisons with the error's text would fail on Windows; elsewhere the call changes
        // nothing.
        return (fs::path(m_dir.path().toStdString()) / name).make_preferred();
    }
    static QString qt(const fs::path &path) { return QString::fromStdString(path.string()); }

    QTemporaryDir m_dir;
};

TEST_F(PlatformErrorsTest, PictureErrorNamesTheFileTheReasonAndTheSystemsNumber)
{
    struct Case {
        const char *name;
        const char *content; // nullptr: no such file
        int errnoValue;      // the system's number, or 0 for the reader's own reason
    };
    // Only the missing file fails in the system, with ENOENT. The other two exist and can be
    // opened, so it is their content that is refused and the number stays 0.
    const Case cases[] = {
        {"missing.bmp", nullptr, ENOENT},
        {"notes.bmp", "This is no picture.\r\n", 0},
        {"empty.bmp", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = path(c.name);
        // The null check keeps "no file" apart from "empty file": for "" strlen is 0, and a file
        // of no bytes is still written.
        if (c.content != nullptr)
            testsupport::WriteBytes(file, std::vector<unsigned char>(c.content, c.content + std::strlen(c.content)));
        try {
            platform::ReadPicture(qt(file));
            // ADD_FAILURE doesn't leave the function, so a case that wrongly succeeds is reported
            // and the next one still runs.
            ADD_FAILURE() << "read without an error";
        } catch (const platform::PictureError &error) {
            EXPECT_EQ(error.path(), file);
            EXPECT_FALSE(error.reason().empty());
            // The message checked below is put together from path and reason, so a reason that
            // held the path would print it twice.
            EXPECT_EQ(error.reason().find(file.string()), std::string::npos) << "the reason repeats the path";
            EXPECT_EQ(error.errnoValue(), c.errnoValue);
            EXPECT_EQ(std::string(error.what()), "Cannot load " + file.string() + ": " + error.reason());
        }
    }
}

TEST_F(PlatformErrorsTest, ExportErrorSaysWhichKindOfFailureAndTheSystemsNumber)
{
    // The folder and the old file must exist before the loop, as the first two cases are refused
    // because of what already stands at their target.
    fs::create_directory(path("folder"));
    testsupport::WriteBytes(path("old.csv"), {'1', '\n'});
    struct Case {
        std::string label;
        fs::path target;
        platform::ExistingFile existing;
        Kind kind;
        int errnoValue;
    };
    // Each case reaches a different refusal. The folder is turned down even though Replace is
    // allowed, and with number 0, since no system call failed. The 300-letter name is longer than
    // the 255 that common file systems allow for one name, so the system itself answers
    // ENAMETOOLONG.
    const Case cases[] = {
        {"kept file", path("old.csv"), platform::ExistingFile::Keep, Kind::Exists, EEXIST},
        {"folder", path("folder"), platform::ExistingFile::Replace, Kind::NotRegularFile, 0},
        {"missing folder", path("nowhere") / "x.csv", platform::ExistingFile::Replace, Kind::MissingFolder, ENOENT},
        {"name too long", path(std::string(300, 'n')), platform::ExistingFile::Replace, Kind::System, ENAMETOOLONG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            platform::WriteFileWhole(qt(c.target), QByteArray("2\n"), c.existing);
            ADD_FAILURE() << "written without an error";
        } catch (const platform::ExportError &error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), c.target);
            EXPECT_EQ(error.errnoValue(), c.errnoValue);
            // Only a System failure passes on the system's own text unchanged; the other kinds
            // have their own wording, so just their kind and number are compared.
            if (c.kind == Kind::System) {
                EXPECT_EQ(error.reason(), std::strerror(c.errnoValue));
            }
            EXPECT_EQ(error.reason().find("--force"), std::string::npos) << "command-line words in the platform";
            EXPECT_EQ(std::string(error.what()), "Cannot write " + c.target.string() + ": " + error.reason());
        }
    }
    // The refused write carried "2\n", so finding "1\n" shows that Keep left the old content alone
    // and didn't merely report the clash after writing.
    EXPECT_EQ(testsupport::ReadBytes(path("old.csv")), (std::vector<unsigned char>{'1', '\n'}));
}

TEST_F(PlatformErrorsTest, EncodingFailureIsItsOwnKind)
{
    // The image's pixels are never set, which doesn't matter here: the unknown format name alone
    // makes the encoding fail.
    try {
        platform::EncodePicture(QImage(4, 4, QImage::Format_RGB32), "no-such-format");
        ADD_FAILURE() << "encoded without an error";
    } catch (const platform::ExportError &error) {
        EXPECT_EQ(error.kind(), Kind::Encoding);
        // Encoding is given an image and a format name but no file, so the error has no path to
        // name and no system number.
        EXPECT_TRUE(error.path().empty());
        EXPECT_EQ(error.errnoValue(), 0);
    }
}

// The picture reader's and the writer's failures are of the one error family: each has the
// number the window reports and reads on after its file's name as the converter prints it.
TEST_F(PlatformErrorsTest, PictureAndWriteFailuresCarryTheirNumbersAndWording)
{
    testsupport::WriteBytes(path("notes.bmp"), {'n', 'o'});
    testsupport::WriteBytes(path("old.csv"), {'1', '\n'});
    struct Case {
        const char *label;
        std::function<void()> raise;
        core::ErrorNumber number;
        std::string afterNameStart;
    };
    // The lambdas only store the calls; each runs in the loop, inside the try. They capture by
    // reference and use the fixture's path(), so they must not outlive the test. A missing picture
    // and a picture in a missing folder read the same but differ in number, FileNotFound against
    // PathNotFound, so the wording alone can't tell them apart.
    const Case cases[] = {
        {"missing picture", [&] { platform::ReadPicture(qt(path("missing.bmp"))); }, core::ErrorNumber::FileNotFound,
            "cannot read the picture: file not found"},
        {"picture in a missing folder", [&] { platform::ReadPicture(qt(path("no") / "m.bmp")); },
            core::ErrorNumber::PathNotFound, "cannot read the picture: file not found"},
        {"no picture", [&] { platform::ReadPicture(qt(path("notes.bmp"))); }, core::ErrorNumber::InvalidFormat,
            "cannot read the picture: "},
        {"kept file", [&] { platform::WriteFileWhole(qt(path("old.csv")), "2", platform::ExistingFile::Keep); },
            core::ErrorNumber::FileAccess, "cannot write: the file exists"},
        {"missing folder", [&] { platform::WriteFileWhole(qt(path("no") / "x.csv"), "2"); },
            core::ErrorNumber::PathNotFound, "cannot write: the folder "},
        {"name too long", [&] { platform::WriteFileWhole(qt(path(std::string(300, 'n'))), "2"); },
            core::ErrorNumber::FileAccess, "cannot write: File name too long"},
        {"encoding", [] { platform::EncodePicture(QImage(4, 4, QImage::Format_RGB32), "no-such-format"); },
            core::ErrorNumber::InvalidFormat, "cannot encode the picture: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.raise();
            // Reached only if nothing was thrown. An exception from outside the core::Error family
            // would pass the catch below and fail the whole test.
            ADD_FAILURE() << "no error";
        } catch (const core::Error &error) {
            // Caught as the base class, so the picture and export errors go through the same
            // checks, and number() has to be right without knowing the concrete type.
            EXPECT_EQ(error.number(), c.number);
            EXPECT_EQ(core::DescribeError(error), error.what());
            // Compared by its start only, because some texts go on with a part that varies, such
            // as the folder's name after "cannot write: the folder ". The full text is streamed so
            // that a mismatch can be read.
            EXPECT_TRUE(core::DescribeError(error, core::Wording::AfterName).starts_with(c.afterNameStart))
                << core::DescribeError(error, core::Wording::AfterName);
        }
    }
}

} // namespace
