// Regression: an export aimed at a device or a pipe used to rename a regular file over it (as root, even /dev/full).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "platform/ExportFiles.h"
#include "tests/support/NamedPipe.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// On Windows: the devices every folder has and a named pipe's server.
TEST(ExportFilesRegressionTest, SpecialFileIsRefusedAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::NamedPipe pipe;
    ASSERT_TRUE(pipe.made());
    const QString folder = dir.path();
    for (const QString &target : {folder + QStringLiteral("/nul"), folder + QStringLiteral("/con.csv"),
             QString::fromStdWString(pipe.path().native())}) {
        SCOPED_TRACE(target.toStdString());
        try {
            platform::WriteFileWhole(target, QByteArray("1,2\n"));
            ADD_FAILURE() << "the write went through";
        } catch (const platform::ExportError &error) {
            EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(pipe.untouched()) << "the writer connected to the pipe";
    EXPECT_TRUE(fs::is_empty(fs::path(folder.toStdWString())));
}
#else
TEST(ExportFilesRegressionTest, SpecialFileIsRefusedAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path device = folder / "null";
    // Only root may make a device node; the pipe shows the fault for everyone else.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    for (const fs::path &target : {pipe, device}) {
        if (target == device && !haveDevice)
            continue;
        SCOPED_TRACE(target.string());
        const fs::file_type before = fs::symlink_status(target).type();
        try {
            platform::WriteFileWhole(QString::fromStdString(target.string()), QByteArray("1,2\n"));
            ADD_FAILURE() << "the write went through";
        } catch (const platform::ExportError &error) {
            EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos) << error.what();
        }
        EXPECT_EQ(fs::symlink_status(target).type(), before);
    }
    // No temporary file is left beside them.
    int entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, haveDevice ? 2 : 1);
}

#endif

} // namespace
