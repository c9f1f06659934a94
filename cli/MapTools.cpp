// Helpers shared by the painter's subcommands: the output's extension.
#include "cli/MapTools.h"
#include "cli/CliSupport.h"

#include "core/FileNames.h"

namespace cli {

void RequireExtension(const std::string &path, const std::string &extension)
{
    if (!core::HasExtension(path, extension))
        throw UsageError("--output", {core::Reason::WrongExtension, {path, extension}});
}

} // namespace cli
