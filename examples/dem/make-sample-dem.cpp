// make-sample-dem OUT.tif: writes the sample valley, the GeoTIFF of the README's worked example.
#include <cstdio>
#include <exception>

#include "examples/dem/SampleRasters.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-dem OUT.tif\n");
        return 2;
    }
    try {
        sample::WriteSampleValley(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make-sample-dem: %s\n", error.what());
        return 1;
    }
    return 0;
}
