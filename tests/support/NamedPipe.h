// A Windows named pipe, for the tests that what is no file is refused and left alone.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace testsupport {

// A named pipe under \\.\pipe\ (a name of this process's own) with one instance waiting for a
// client, for as long as it lives.
class NamedPipe final {
public:
    NamedPipe()
    {
        static std::atomic<int> counter{0};
        m_path = L"\\\\.\\pipe\\hillwright-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
        // Not waiting: ConnectNamedPipe then says at once whether a client came.
        m_handle = ::CreateNamedPipeW(
            m_path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    }
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;
    ~NamedPipe()
    {
        if (made())
            ::CloseHandle(m_handle);
    }

    bool made() const noexcept { return m_handle != INVALID_HANDLE_VALUE; }
    const std::filesystem::path &path() const noexcept { return m_path; }

    // Whether the instance still waits for its first client: nobody opened the pipe.
    bool untouched() const noexcept
    {
        return !::ConnectNamedPipe(m_handle, nullptr) && ::GetLastError() == ERROR_PIPE_LISTENING;
    }

private:
    std::filesystem::path m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

} // namespace testsupport
#endif
