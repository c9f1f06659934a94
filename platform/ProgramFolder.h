// The program folder: where the programs read gradient.pix and write their matrices.
#pragma once

#include <QString>

namespace platform {

// Returns the folder of the running executable, without a trailing separator.
QString ProgramFolder();

} // namespace platform
