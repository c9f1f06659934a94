// A small file system of a test's own, to fill to the last byte or make read-only: a tmpfs
// mounted over a fresh folder (POSIX, as root), for the tests of writes that fail.
#pragma once

#ifndef _WIN32 // a tmpfs mount is a Linux test tool; the Windows tests name a small volume instead
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "tests/support/TempFolder.h"

namespace testsupport {

// A tmpfs of the given size ("128k") mounted over a fresh folder for one test, unmounted and
// removed afterwards. Mounting needs root; available() is false (with the reason in why()) where
// the system refuses it, and the folder is then an ordinary one.
class ScratchMount final {
public:
    explicit ScratchMount(const std::string &size) : m_options("size=" + size + ",mode=0755")
    {
        if (::geteuid() != 0) {
            m_why = "mounting a tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, m_options.c_str()) != 0) {
            m_why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;
    ~ScratchMount()
    {
        if (m_mounted)
            ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }

    bool available() const { return m_mounted; }
    const std::string &why() const { return m_why; }
    std::filesystem::path operator/(const std::string &name) const { return m_folder / name; }
    const std::filesystem::path &path() const { return m_folder.path(); }

    // Makes the file system read-only; false when the remount is refused.
    bool makeReadOnly()
    {
        return ::mount("tmpfs", m_folder.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, m_options.c_str()) == 0;
    }

    // Writes the file name, in the folder, until it takes all the room that is left; fails the
    // test when the writes end for another reason than a full file system.
    void fill(const std::string &name)
    {
        const int fd = ::open((m_folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

private:
    TempFolder m_folder;
    std::string m_options;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace testsupport
#endif
