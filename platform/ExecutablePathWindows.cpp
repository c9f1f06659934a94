// The running executable's file in its Windows form: GetModuleFileNameW of the process's own
// module, in UTF-16 whatever its folder is called.
#include "platform/ProgramFolder.h"

#include <windows.h>

#include <string>

namespace platform::detail {

std::filesystem::path RunningExecutable()
{
    // The name does not fit while the call fills the whole buffer; 32,767 is the longest a
    // Windows path can be.
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD got = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (got == 0)
            return {};
        if (got < name.size()) {
            name.resize(got);
            return std::filesystem::path(name);
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

} // namespace platform::detail
