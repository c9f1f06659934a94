// The "\\?\" form of long Windows paths, as text on every system: drive paths, network paths,
// relative ones resolved against the current folder, "." and "..", and what stays as it is.
#include "core/LongPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

// A folder name of 62 characters: four of them make any path long.
const std::wstring F(62, L'f');
const std::wstring Long = F + L'\\' + F + L'\\' + F + L'\\' + F;

TEST(LongPathsTest, LongPathsTakeTheExtendedFormAndShortOnesStayAsGiven)
{
    const struct {
        std::wstring path;
        std::wstring current;
        std::wstring expected;
    } cases[] = {
        // Drive paths: separators made one, '/' read as '\', "." and ".." resolved.
        {L"C:\\" + Long + L"\\m.mtx", L"C:\\", L"\\\\?\\C:\\" + Long + L"\\m.mtx"},
        {L"C:/" + F + L"//" + F + L"/./" + F + L"/x/../" + F + L"\\m.mtx", L"D:\\", L"\\\\?\\C:\\" + Long + L"\\m.mtx"},
        {L"C:\\..\\..\\" + Long, L"D:\\", L"\\\\?\\C:\\" + Long}, // ".." stops at the drive
        // Network paths: \\?\UNC\server\share; ".." stops at the share.
        {L"\\\\srv\\share\\" + Long, L"C:\\", L"\\\\?\\UNC\\srv\\share\\" + Long},
        {L"//srv/share/../" + Long, L"C:\\", L"\\\\?\\UNC\\srv\\share\\" + Long},
        // Relative: below the current folder; from the root: below its drive or share.
        {Long + L"\\m.mtx", L"C:\\work", L"\\\\?\\C:\\work\\" + Long + L"\\m.mtx"},
        {L"..\\" + Long, L"C:\\work\\maps", L"\\\\?\\C:\\work\\" + Long},
        {L".\\" + Long, L"\\\\srv\\share\\maps", L"\\\\?\\UNC\\srv\\share\\maps\\" + Long},
        {L"\\" + Long, L"E:\\work\\maps", L"\\\\?\\E:\\" + Long},
        {L"\\" + Long, L"\\\\srv\\share\\maps", L"\\\\?\\UNC\\srv\\share\\" + Long},
        // Short: as given, relative or not, whatever its separators.
        {L"C:/maps/../hill.mtx", L"C:\\", L"C:/maps/../hill.mtx"},
        {L"hill.mtx", L"C:\\work", L"hill.mtx"},
        {L"\\\\srv\\share\\hill.mtx", L"C:\\", L"\\\\srv\\share\\hill.mtx"},
        // Short as given, long once resolved against a long current folder.
        {L"hill.mtx", L"C:\\" + Long, L"\\\\?\\C:\\" + Long + L"\\hill.mtx"},
        // Already literal or a device, another drive's current folder, nothing: left alone.
        {L"\\\\?\\C:\\" + Long + L"\\..\\m", L"C:\\", L"\\\\?\\C:\\" + Long + L"\\..\\m"},
        {L"\\\\.\\pipe\\" + Long, L"C:\\", L"\\\\.\\pipe\\" + Long},
        {L"D:" + Long, L"C:\\", L"D:" + Long},
        {L"", L"C:\\", L""},
        // No current folder to resolve against: as given.
        {Long, L"", Long},
    };
    for (const auto &c : cases) {
        const std::wstring got = ExtendedLengthPath(c.path, c.current);
        EXPECT_EQ(got, c.expected) << std::string(c.path.begin(), c.path.end()) << " in "
                                   << std::string(c.current.begin(), c.current.end());
    }
}

TEST(LongPathsTest, TheExtendedFormStartsWhereAFolderNameNoLongerFits)
{
    // "C:\" and the name: the whole length decides, one character either side of the limit.
    // Appended, not added up: GCC 12's -O3 misjudges the copy of L"..." + a string.
    std::wstring below = L"C:\\";
    below.append(LongPathFrom - 4, L'a');
    const std::wstring at = below + L'a';
    EXPECT_EQ(ExtendedLengthPath(below, L"C:\\"), below);
    std::wstring extended = L"\\\\?\\";
    extended += at;
    EXPECT_EQ(ExtendedLengthPath(at, L"C:\\"), extended);
}

} // namespace
} // namespace core
