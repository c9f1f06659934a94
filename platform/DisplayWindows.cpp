// Whether a window can be opened at all, the Windows form: a desktop is always there.
#include "platform/Display.h"

namespace platform {

bool DisplayAvailable()
{
    return true;
}

} // namespace platform
