// The 3D view of a height matrix at its true shape: a camera that orbits, zooms and pans, and a
// depth-buffered renderer that also records which cell every pixel shows, so that picking reads
// exactly what was drawn.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <vector>

#include "core/HeightMatrix.h"
#include "render/Shading.h"

namespace render {

// Where the 3D view looks from. Directions are compass degrees with the map's top row to the
// north and its first column to the west.
struct TerrainCamera {
    static constexpr double MinimumElevation = 5.0;
    static constexpr double MaximumElevation = 89.0;
    static constexpr double MinimumZoom = 0.1;
    static constexpr double MaximumZoom = 60.0;

    double azimuth = 135.0;  // where the viewer stands, seen from the map's centre: 135 is the
                             // south-east, with cell (70, 70) in front
    double elevation = 35.0; // degrees above the horizon, MinimumElevation..MaximumElevation
    double zoom = 1.0;       // times the scale at which the whole ground fits the picture
    QPointF pan;             // the picture's centre, in world units across and up the screen

    bool operator==(const TerrainCamera &) const = default;

    // Returns this camera turned by the given degrees: azimuth wrapped into 0..360, elevation
    // clamped to its range.
    TerrainCamera orbited(double azimuthDegrees, double elevationDegrees) const noexcept;
    // Returns this camera with its values brought into range (azimuth wrapped, elevation and
    // zoom clamped, a value that is not a number replaced by the default).
    TerrainCamera normalized() const noexcept;
};

// How the terrain is drawn, apart from where it is looked at from.
struct TerrainLook {
    double exaggeration = DefaultExaggeration; // heights times this over the true scale (see ClampedExaggeration)
    TerrainLight light;
    bool wireframe = false; // lines through the cell centres over the surface
    QColor background = QColor(0x2b, 0x2f, 0x36);
};

// The ground size of one cell, in the heights' units: the header's Width over the extent's
// columns (LastColumn + 1) by Length over its rows (LastRow + 1), as Width and Length are the
// extent's ground size; the cells beyond the extent are of the same size. A Width or Length of
// zero or below stands for 1 unit a cell, and fallback says so.
struct CellSize {
    double across = 1.0; // along a row (x)
    double along = 1.0;  // along a column (y)
    bool fallback = false;
};
CellSize CellSizeOf(const core::HeightMatrix &matrix) noexcept;

// The mapping from the grid to the picture for one matrix, look, camera and picture size.
// Ground point (x, y) is the centre of cell (x, y) at x, y in 0..70; heights are the matrix's own,
// those outside the extent clamped to the extent's lowest..highest, as the drawing takes them.
// The projection is orthographic: the scale does not change with depth, so true proportions
// stay true anywhere in the picture.
class TerrainProjection final {
public:
    TerrainProjection(const core::HeightMatrix &matrix, double exaggeration, const TerrainCamera &camera, QSize size);

    // Returns where ground point (x, y) at the given height lies in the picture.
    QPointF project(double x, double y, double height) const noexcept;
    // Returns how far ground point (x, y) at the given height lies from the viewer along the view
    // direction, in world units (larger is further).
    double depth(double x, double y, double height) const noexcept;
    // The height at which cell (x, y) is drawn, in the matrix's units.
    double drawnHeight(int x, int y) const noexcept;
    // The height of the slab's underside, in the matrix's units (below the extent's lowest).
    double baseHeight() const noexcept { return m_baseHeight; }

    // Pixels per world unit at zoom 1, and at the camera's zoom.
    double fitScale() const noexcept { return m_fitScale; }
    double scale() const noexcept { return m_scale; }

private:
    QPointF m_centre;
    double m_scale = 1.0;
    double m_fitScale = 1.0;
    double m_baseHeight = 0.0;
    double m_middle = 0.0;
    double m_lowest = 0.0;
    double m_highest = 0.0;
    double m_exaggeration = 1.0;
    CellSize m_cell;
    double m_right[3] = {};
    double m_up[3] = {};
    double m_forward[3] = {};
    const core::HeightMatrix *m_matrix;
};

// Returns camera panned so that the picture moves by pixels (x right, y down), at the scale of
// projection.
TerrainCamera PannedCamera(const TerrainCamera &camera, const TerrainProjection &projection, QPointF pixels) noexcept;

// Returns camera zoomed by factor (clamped to the zoom range) about the picture point at, which
// stays where it is, in a picture of the given size.
TerrainCamera ZoomedCamera(
    const TerrainCamera &camera, const TerrainProjection &projection, QSize size, double factor, QPointF at) noexcept;

// One drawn picture of the terrain and, for each of its pixels, the cell drawn there.
struct TerrainFrame {
    static constexpr std::int16_t Background = -1;
    static constexpr std::int16_t Wall = -2;

    QImage image;                    // Format_RGB32
    std::vector<std::int16_t> cells; // 71 * y + x of the cell whose surface shows at each pixel,
                                     // row by row, or Background or Wall
    std::vector<float> depths;       // the depth buffer, kept so that a redraw allocates nothing

    // Returns the cell whose surface shows at pixel pos, or (-1, -1) over the background, a wall
    // or outside the picture.
    QPoint cellAt(QPoint pos) const noexcept;
};

// Draws the terrain: the surface through the cell centres as two flat-shaded triangles a square
// (coloured by height from the extent's lowest to highest, the cells outside the extent dimmed),
// standing on a slab whose four walls follow the edge profile, lit from look.light, depth-buffered
// so that nearer surfaces always cover further ones. A picture of zero size is drawn 1 x 1.
TerrainFrame RenderTerrain(
    const core::HeightMatrix &matrix, const TerrainLook &look, const TerrainCamera &camera, QSize size);
// The same drawn into frame, reusing its memory when it already has the size: what a redraw
// while dragging does.
void RenderTerrain(TerrainFrame &frame, const core::HeightMatrix &matrix, const TerrainLook &look,
    const TerrainCamera &camera, QSize size);

} // namespace render
