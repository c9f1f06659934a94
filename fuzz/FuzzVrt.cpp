// Fuzzes the VRT checker, what reads a stranger's VRT before GDAL opens it: no crash, no hang;
// a VRT it passes names only regular files in its folder, and its checked text passes a second
// check naming the same sources (so what GDAL opens holds nothing the checker refuses).
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "import/ElevationImport.h"
#include "import/SourceGuard.h"
#include "import/VrtCheck.h"

namespace {

using fuzz::Fail;

// The VRT's folder: a tile, one below it, a link leading out of it and a FIFO, so that inputs
// naming them reach every rule.
const std::filesystem::path &vrtFolder()
{
    static const std::filesystem::path folder = [] {
        fuzz::MakeWorkFolder("vrt");
        const std::filesystem::path made = std::filesystem::canonical(fuzz::WorkFolder()) / "vrt";
        std::filesystem::create_directories(made / "tiles");
        const std::uint8_t bytes[] = {'I', 'I', 42, 0};
        fuzz::WriteFile(made / "a.tif", bytes);
        fuzz::WriteFile(made / "tiles" / "b.tif", bytes);
        fuzz::WriteFile(fuzz::WorkFolder() / "outside.tif", bytes);
        std::filesystem::create_symlink(fuzz::WorkFolder() / "outside.tif", made / "link.tif");
        ::mkfifo((made / "pipe.tif").c_str(), 0600);
        return made;
    }();
    return folder;
}

void checkPassed(const dem::CheckedVrt &checked, const std::filesystem::path &folder)
{
    for (const std::filesystem::path &source : checked.sources) {
        struct stat entry {};
        if (!dem::LiesWithin(source, folder))
            Fail("a source outside the folder passed", source.string());
        if (::lstat(source.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode))
            Fail("a source that is no regular file passed", source.string());
    }
    dem::CheckedVrt again;
    try {
        again = dem::CheckVrt(checked.xml, folder);
    } catch (const dem::ImportError &error) {
        Fail("the checked text fails a second check", error.what());
    }
    if (again.sources != checked.sources)
        Fail("a second check names other sources", checked.xml);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::filesystem::path &folder = vrtFolder();
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        checkPassed(dem::CheckVrt(text, folder), folder);
    } catch (const dem::ImportError &) {
        // Refused: the checker's answer to most inputs.
    }
    return 0;
}
