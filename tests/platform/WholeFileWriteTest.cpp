// The export writer goes through the core's whole-file writer: links, modes, --force and leftovers.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/ExportFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SymbolicLinks.h"

namespace fs = std::filesystem;

using testsupport::NamesIn;

namespace {

// Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty string,
// so a missing file fails the comparison instead of throwing.
std::string contentOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString qt(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

TEST(WholeFileWriteTest, ReplacingWritesThroughALinkKeepsTheModeAndLeavesNothingElse)
{
    if (!testsupport::SymbolicLinksMade)
        GTEST_SKIP() << testsupport::NoSymbolicLinks;
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::create_directory(folder / "real");
    // The temporary stream closes at the end of this statement, so the old bytes are on disk
    // before the mode is set and the file replaced.
    std::ofstream(folder / "real/g.pix") << "old";
    // Owner-only differs from the usual 0644, so a replacement created with default permissions
    // would show up below.
    fs::permissions(folder / "real/g.pix", fs::perms::owner_read | fs::perms::owner_write);
    // The relative target resolves against the link's own folder, not the working directory.
    fs::create_symlink("real/g.pix", folder / "g.pix");

    platform::WriteFileWhole(qt(folder / "g.pix"), QByteArray("new"), platform::ExistingFile::Replace);
    // Renaming a new file over the link's path would leave a regular file here.
    EXPECT_TRUE(fs::is_symlink(folder / "g.pix"));
    EXPECT_EQ(contentOf(folder / "real/g.pix"), "new");
    EXPECT_EQ(fs::status(folder / "real/g.pix").permissions() & fs::perms::mask,
        fs::perms::owner_read | fs::perms::owner_write);

    // Without --force an existing file stays, and is reported as existing.
    try {
        platform::WriteFileWhole(qt(folder / "g.pix"), QByteArray("newer"), platform::ExistingFile::Keep);
        ADD_FAILURE() << "replaced";
    } catch (const platform::ExportError &error) {
        EXPECT_EQ(error.kind(), platform::ExportError::Kind::Exists);
    }
    EXPECT_EQ(contentOf(folder / "real/g.pix"), "new");
    // Exact sets, checked after both calls, expose a temporary file left beside either the link or
    // its target.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"g.pix", "real"}));
    EXPECT_EQ(NamesIn(folder / "real"), (std::set<std::string>{"g.pix"}));
}

} // namespace
