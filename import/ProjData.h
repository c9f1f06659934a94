// Where PROJ finds its database (proj.db): the system's on Linux, the program folder's on Windows.
#pragma once

namespace dem {

// The folder below the program folder that holds proj.db in a Windows copy.
inline constexpr const char *ProjDataFolder = "share/proj";

// Points PROJ, and so GDAL's coordinate systems, at the proj.db shipped beside the running
// executable (ProjDataFolder) on Windows, which has no PROJ of its own; a PROJ_DATA or PROJ_LIB
// of another program's PROJ is not used then. On other systems PROJ keeps the system's data.
// Call it before the first import. Throws nothing but std::bad_alloc.
void UseProjDataBesideProgram();

} // namespace dem
