// Files committed with the sources that tests read: the shipped gradient and the example maps.
// Needs HILLWRIGHT_SOURCE_DIR, the source tree's root, defined by the test's build target.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The grey-ramp gradient committed with the sources (entry k = k, k, k, 0).
inline std::filesystem::path GreyRampGradient()
{
    return std::filesystem::path(HILLWRIGHT_SOURCE_DIR) / "data" / "gradient.pix";
}

// An example map committed with the sources, e.g. "hill.bmp".
inline std::filesystem::path ExampleMap(const std::string &name)
{
    return std::filesystem::path(HILLWRIGHT_SOURCE_DIR) / "examples" / name;
}

} // namespace testsupport
