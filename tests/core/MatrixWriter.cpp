// A matrix writer to be killed: writes a matrix file over and over, every cell of the n-th matrix
// n, until it is ended. FileAccessTest terminates it at random moments (Windows).
#include <cstdio>
#include <filesystem>

#include "core/Errors.h"
#include "core/HeightMatrix.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: matrix_writer FILE.mtx\n");
        return 2;
    }
    const std::filesystem::path target(argv[1]);
    core::HeightMatrix matrix;
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.LastColumn = 70;
    matrix.LastRow = 70;
    for (std::int32_t generation = 1;; ++generation) {
        matrix.Cells.fill(generation);
        try {
            core::WriteMatrixFile(matrix, target);
        } catch (const core::Error &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
}
