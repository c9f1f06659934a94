// Whether a window can be opened at all, the POSIX form: a display server is named.
#include "platform/Display.h"

#include <cstdlib>

namespace platform {

bool DisplayAvailable()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace platform
