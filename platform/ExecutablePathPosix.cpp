// The running executable's file in its POSIX form: the kernel's link /proc/self/exe.
#include "platform/ProgramFolder.h"

#include <system_error>

namespace platform::detail {

std::filesystem::path RunningExecutable()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

} // namespace platform::detail
