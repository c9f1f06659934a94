// A gradient read from a strip must hold the very values the map image reads from the same pixels.
#include "platform/ExportFiles.h"
#include "platform/MapImage.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Pixels with every kind of alpha: a colour must match whether or not the file marks it
// transparent, since the map image ignores alpha.
TEST(GradientStripTest, EntriesAreTheColoursTheMapImageReads)
{
    const QRgb pixels[] = {qRgba(200, 100, 50, 0xFF), qRgba(200, 100, 50, 0x80), qRgba(10, 220, 30, 0x00),
        qRgba(0, 0, 0, 0x00), qRgba(255, 255, 255, 0x01)};
    QImage strip(static_cast<int>(std::size(pixels)), 2, QImage::Format_ARGB32);
    strip.fill(Qt::black);
    for (int k = 0; k < strip.width(); ++k)
        strip.setPixel(k, 0, pixels[k]);

    const core::GradientTable gradient = platform::GradientFromStrip(strip);
    platform::MapImage map;
    map.show(strip);
    for (int k = 0; k < strip.width(); ++k)
        EXPECT_EQ(gradient.entry(k), map.colourAt(k, 0)) << "pixel " << k;
    EXPECT_EQ(gradient.entry(1), 0x003264C8); // (200, 100, 50), half-transparent in the file
    for (int k = strip.width(); k < core::GradientEntries; ++k)
        EXPECT_EQ(gradient.entry(k), 0) << "entry " << k;
}

} // namespace
