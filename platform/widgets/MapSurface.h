// The map surface: a 71 x 71 widget that shows the map image and answers colour-at from it.
#pragma once

#include <QWidget>

#include <cstdint>

#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace platform {

// Shows its own MapImage pixel for pixel, with no border, at a fixed 71 x 71 size. The builder
// reads colours from that image, so covering or minimising the window changes nothing it sees.
class MapSurface final : public QWidget, public core::ColourSurface {
    Q_OBJECT

public:
    explicit MapSurface(QWidget *parent = nullptr);

    // Replaces the picture by the file at path (an empty path shows the border colour alone) and
    // repaints. Throws PictureError and keeps the picture shown when the file cannot be read.
    void load(const QString &path);

    // Returns pixel (x, y) of the image as 0x00BBGGRR; throws std::out_of_range outside 0..70.
    std::int32_t colourAt(int x, int y) const override;

    const MapImage &image() const noexcept { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapImage m_image;
};

} // namespace platform
