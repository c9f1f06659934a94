// Where PROJ finds its database: named to PROJ on Windows, the system's elsewhere.
#include "import/ProjData.h"

#ifdef _WIN32
#include <ogr_srs_api.h>

#include <string>

#include "core/FileNames.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"
#endif

namespace dem {

void UseProjDataBesideProgram()
{
#ifdef _WIN32
    // PROJ takes UTF-8 paths on Windows.
    const std::string folder =
        core::PathText(platform::FileSystemPath(platform::ExecutableFolder()) / "share" / "proj");
    const char *const paths[] = {folder.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
#endif
}

} // namespace dem
