// Pictures too large for the memory left are refused with std::bad_alloc, never drawn through the
// null scan lines of a picture Qt could not allocate.
#include "render/Relief.h"
#include "render/TerrainView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "core/HeightMatrix.h"
#include "tests/support/VirtualMemory.h"

namespace {

TEST(RenderOutOfMemory, APictureTooLargeIsBadAlloc)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a virtual memory limit";
#else
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->LastColumn = matrix->LastRow = 70;
    struct Case {
        const char *what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        // 14,200 pixels a side: 806 MB.
        {"relief", [&] { render::ReliefImage(*matrix, 200, render::TerrainLight{}); }},
        {"3D",
            [&] { render::RenderTerrain(*matrix, render::TerrainLook{}, render::TerrainCamera{}, QSize(9000, 9000)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::MemoryLimit limit(std::int64_t{64} << 20);
        if (!limit.active())
            GTEST_SKIP() << "no memory limit can be set here";
        EXPECT_THROW(c.draw(), std::bad_alloc);
    }
#endif
}

} // namespace
