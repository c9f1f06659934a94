// Whether the tests can make symbolic links, for the cases whose point is a link.
#pragma once

namespace testsupport {

// The standard library built for Windows makes no symbolic links (std::filesystem answers
// "Function not implemented"), and Wine has none to make: such cases skip there.
#ifdef _WIN32
inline constexpr bool SymbolicLinksMade = false;
#else
inline constexpr bool SymbolicLinksMade = true;
#endif
inline constexpr const char *NoSymbolicLinks = "no symbolic links on this system's standard library (Windows)";

} // namespace testsupport
