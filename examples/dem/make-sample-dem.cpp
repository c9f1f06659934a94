// make-sample-dem [--tile] OUT.tif: writes the sample valley, the GeoTIFF of the guide's worked
// example (361 x 361), or with --tile the benchmark's whole 3601 x 3601 degree tile.
#include <cstdio>
#include <cstring>
#include <exception>

#include "examples/dem/SampleRasters.h"

int main(int argc, char **argv)
{
    const bool tile = argc == 3 && std::strcmp(argv[1], "--tile") == 0;
    if (argc != 2 && !tile) {
        std::fprintf(stderr, "usage: make-sample-dem [--tile] OUT.tif\n");
        return 2;
    }
    try {
        if (tile)
            sample::WriteSampleValley(argv[2], 3601, 1.0);
        else
            sample::WriteSampleValley(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make-sample-dem: %s\n", error.what());
        return 1;
    }
    return 0;
}
