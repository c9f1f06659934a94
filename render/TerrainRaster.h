// The 3D view's rasterizer: flat-coloured triangles drawn into a frame's colours, depths and cells.
// Internal to the render layer; TerrainView.cpp is its one user.
#pragma once

#include <QColor>

#include "core/HeightMatrix.h"
#include "render/TerrainView.h"

namespace render {

// A corner of a triangle on the screen, with the ground point it shows.
struct ScreenVertex {
    double x = 0.0, y = 0.0, depth = 0.0;
    double gx = 0.0, gy = 0.0; // ground point in cell units
};

// What one triangle paints.
struct TrianglePaint {
    QRgb colour = 0;
    QRgb dimmedColour = 0; // where the cell under the pixel lies outside the extent
    bool wall = false;
};

// The picture being drawn: colours, depths and cells, one each a pixel. The frame must hold an
// image of its size and cells and depths of as many pixels.
class Raster final {
public:
    Raster(TerrainFrame &frame, const core::HeightMatrix &matrix, bool wireframe);

    // Draws the triangle where it is nearer than what the frame holds: a pixel is covered when its
    // centre lies inside or on all three edges (shared edges are covered twice rather than never;
    // the depth test then keeps one). A surface triangle records the cell under each pixel and
    // draws the grid lines when the wireframe is on; a wall records TerrainFrame::Wall.
    void triangle(const ScreenVertex &a, ScreenVertex b, ScreenVertex c, const TrianglePaint &paint);
    // Whether triangle (a, b, c) can cover a pixel centre of the frame at all; when not,
    // triangle() draws nothing for it, and a caller may skip the work of painting it.
    bool reaches(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) const noexcept;

private:
    // A value given at the corners, as a plane q(x, y) = q0 + qx * x + qy * y over the screen:
    // the depth and the ground point, exact for an orthographic view.
    struct Plane {
        double q0, qx, qy;
        double at(double px, double py) const noexcept { return q0 + qx * px + qy * py; }
    };
    // The first and last pixel column of a row to draw; empty when first > last.
    struct Span {
        int first, last;
    };
    // The rectangle of pixels a triangle can cover, within the frame.
    struct PixelBox {
        int x0, x1, y0, y1;
    };
    // The triangle's three edges, as walked row by row.
    struct Edges {
        const ScreenVertex *from[3];
        const ScreenVertex *to[3];
        double step[3];  // how an edge's function changes a pixel to the right
        double slack[3]; // a hair that keeps a centre exactly on a shared edge inside
    };
    // The surface's colours, and where grid lines are drawn over it.
    struct SurfaceColours {
        QRgb colour, dimmedColour, line, dimmedLine;
        bool linesX, linesY;   // whether lines across x (and y) are drawn at all
        double reachX, reachY; // half a line's width, in ground units
    };

    bool boxOf(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c, PixelBox &box) const noexcept;
    SurfaceColours surfaceColours(const Plane &gx, const Plane &gy, const TrianglePaint &paint) const noexcept;
    Span spanOf(const Edges &edges, const PixelBox &box, int y) const noexcept;
    void fillWall(int y, Span span, const Plane &depth, QRgb colour) noexcept;
    void fillSurface(
        int y, Span span, const Plane &depth, const Plane &gx, const Plane &gy, const SurfaceColours &colours) noexcept;

    int m_width;
    int m_height;
    bool m_wireframe;
    int m_lastColumn;
    int m_lastRow;
    TerrainFrame &m_frame;
};

} // namespace render
