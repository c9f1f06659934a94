// Regression: on a full ext4 disk a failed matrix write used to leave a shorter existing file longer, padded with
// zeros.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

// tmpfs gives back a partial reservation by itself; ext4 keeps it, so the fault shows only there.
TEST(WriteMatrixRegressionTest, FullExt4KeepsTheLengthOfAShortFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting an ext4 image needs root";
    TempFolder folder;
    const fs::path image = folder / "disk.img";
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    WriteBytes(image, {});
    fs::resize_file(image, 2 * 1024 * 1024);
    const std::string quiet = " >/dev/null 2>&1";
    if (std::system(("mkfs.ext4 -q -F " + image.string() + quiet).c_str()) != 0)
        GTEST_SKIP() << "mkfs.ext4 is not available";
    if (std::system(("mount -o loop " + image.string() + " " + disk.string() + quiet).c_str()) != 0)
        GTEST_SKIP() << "cannot loop-mount an ext4 image here";

    const std::vector<unsigned char> shortFile(100, 0x3C);
    WriteBytes(disk / "short.mtx", shortFile);
    {
        const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
    }
    try {
        core::WriteMatrixFile(core::HeightMatrix{}, disk / "short.mtx");
        ADD_FAILURE() << "the write went through on a full disk";
    } catch (const core::FileError &error) {
        EXPECT_EQ(error.errnoValue(), ENOSPC) << error.what();
    }
    EXPECT_EQ(ReadBytes(disk / "short.mtx"), shortFile);
    ::umount2(disk.c_str(), MNT_DETACH);
}

} // namespace
