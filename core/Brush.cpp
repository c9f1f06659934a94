// The sculpting brush: dabs along a stroke's path, each tool's rule, and the record of a stroke.
#include "core/Brush.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace core {

namespace {

constexpr double LowestHeight = std::numeric_limits<std::int32_t>::min();
constexpr double HighestHeight = std::numeric_limits<std::int32_t>::max();
// A cell is within a dab's reach when its centre lies this close to the rim or closer, so that
// a centre exactly on the rim counts whatever the rounding of the dab's position.
constexpr double RimSlack = 1e-9;

std::size_t indexOf(int x, int y)
{
    return static_cast<std::size_t>(MatrixSide * y + x);
}

std::int32_t storedHeight(double height)
{
    return static_cast<std::int32_t>(std::llround(std::clamp(height, LowestHeight, HighestHeight)));
}

// A value in -1..1 for cell (x, y) that depends on the seed alone: the Noise tool's pattern.
double noiseAt(int x, int y, std::uint32_t seed)
{
    std::uint64_t z =
        (std::uint64_t{seed} << 32) ^ (static_cast<std::uint64_t>(y) << 16) ^ static_cast<std::uint64_t>(x);
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

} // namespace

bool StrengthIsHeight(BrushTool tool) noexcept
{
    return tool == BrushTool::Raise || tool == BrushTool::Lower || tool == BrushTool::Noise;
}

int ExtentLastColumn(const HeightMatrix &matrix) noexcept
{
    return std::clamp(matrix.LastColumn, 0, MatrixSide - 1);
}

int ExtentLastRow(const HeightMatrix &matrix) noexcept
{
    return std::clamp(matrix.LastRow, 0, MatrixSide - 1);
}

double DefaultBrushHeight(const HeightMatrix &matrix) noexcept
{
    std::int32_t lowest = matrix.Cells[0];
    std::int32_t highest = matrix.Cells[0];
    for (int y = 0; y <= ExtentLastRow(matrix); ++y)
        for (int x = 0; x <= ExtentLastColumn(matrix); ++x) {
            lowest = std::min(lowest, matrix.Cells[indexOf(x, y)]);
            highest = std::max(highest, matrix.Cells[indexOf(x, y)]);
        }
    const double span = static_cast<double>(highest) - static_cast<double>(lowest);
    if (span > 0.0)
        return 0.02 * span;
    const double cell = matrix.Width > 0 ? matrix.Width / double(MatrixSide) : 1.0;
    return 0.02 * cell;
}

double FalloffAt(BrushFalloff falloff, double t) noexcept
{
    if (!(t >= 0.0) || t > 1.0)
        return t < 0.0 ? 1.0 : 0.0;
    switch (falloff) {
    case BrushFalloff::Smooth:
        return 1.0 - t * t * (3.0 - 2.0 * t);
    case BrushFalloff::Linear:
        return 1.0 - t;
    case BrushFalloff::Constant:
        return 1.0;
    }
    return 0.0;
}

void UndoStroke(HeightMatrix &matrix, const StrokeRecord &record) noexcept
{
    for (const CellChange &change : record.changes)
        matrix.Cells[change.index] = change.before;
}

void RedoStroke(HeightMatrix &matrix, const StrokeRecord &record) noexcept
{
    for (const CellChange &change : record.changes)
        matrix.Cells[change.index] = change.after;
}

// The heights before the stroke, and as it has made them so far in fractions.
struct BrushStroke::Work {
    std::array<std::int32_t, CellCount> before{};
    std::array<double, CellCount> heights{};
    std::array<double, CellCount> snapshot{}; // Smooth: the heights before the dab, around it
};

BrushStroke::BrushStroke(HeightMatrix &matrix, const BrushSettings &settings)
    : m_matrix(matrix), m_settings(settings), m_work(std::make_unique<Work>())
{
    m_settings.radius = std::isfinite(settings.radius)
        ? std::clamp(settings.radius, MinimumBrushRadius, MaximumBrushRadius)
        : MinimumBrushRadius;
    if (!std::isfinite(m_settings.strength))
        m_settings.strength = 0.0;
    if (!StrengthIsHeight(m_settings.tool))
        m_settings.strength = std::clamp(m_settings.strength, 0.0, 1.0);
    m_work->before = matrix.Cells;
    for (std::size_t i = 0; i < matrix.Cells.size(); ++i)
        m_work->heights[i] = matrix.Cells[i];
    m_target = m_settings.tool == BrushTool::SetHeight ? double(m_settings.target) : 0.0;
}

BrushStroke::~BrushStroke() = default;

bool BrushStroke::moveTo(double x, double y) noexcept
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // A point far off the grid is brought to its border, beyond the brush's reach, so that the
    // dabs along the way stay few and every cell number stays small.
    const double reach = m_settings.radius + 1.0;
    x = std::clamp(x, -reach, MatrixSide - 1 + reach);
    y = std::clamp(y, -reach, MatrixSide - 1 + reach);
    m_changed = false;
    if (!m_started) {
        m_started = true;
        if (m_settings.tool == BrushTool::Flatten) {
            const int cx = std::clamp(static_cast<int>(std::lround(x)), 0, ExtentLastColumn(m_matrix));
            const int cy = std::clamp(static_cast<int>(std::lround(y)), 0, ExtentLastRow(m_matrix));
            m_target = m_work->heights[indexOf(cx, cy)];
        }
        m_lastX = x;
        m_lastY = y;
        m_carried = 0.0;
        dab(x, y);
        return m_changed;
    }
    const double spacing = DabSpacing * m_settings.radius;
    const double dx = x - m_lastX;
    const double dy = y - m_lastY;
    const double length = std::hypot(dx, dy);
    // The next dab lies spacing beyond the latest one along the path.
    double along = spacing - m_carried;
    // A hair of slack, so that a path cut into many short moves loses no dab to rounding.
    while (along <= length + 1e-9 * spacing) {
        const double share = length > 0.0 ? along / length : 1.0;
        dab(m_lastX + dx * share, m_lastY + dy * share);
        along += spacing;
    }
    m_carried = length - (along - spacing);
    m_lastX = x;
    m_lastY = y;
    return m_changed;
}

void BrushStroke::dab(double x, double y) noexcept
{
    ++m_dabs;
    const double radius = m_settings.radius;
    const int x0 = std::max(0, static_cast<int>(std::ceil(x - radius - RimSlack)));
    const int x1 = std::min(ExtentLastColumn(m_matrix), static_cast<int>(std::floor(x + radius + RimSlack)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(y - radius - RimSlack)));
    const int y1 = std::min(ExtentLastRow(m_matrix), static_cast<int>(std::floor(y + radius + RimSlack)));
    if (x0 > x1 || y0 > y1)
        return;
    const BrushTool tool = m_settings.tool;
    auto &heights = m_work->heights;
    if (tool == BrushTool::Smooth) {
        // Every cell moves toward its neighbours as they stood before this dab, whatever the order.
        const int lastX = ExtentLastColumn(m_matrix), lastY = ExtentLastRow(m_matrix);
        for (int cy = std::max(0, y0 - 1); cy <= std::min(lastY, y1 + 1); ++cy)
            for (int cx = std::max(0, x0 - 1); cx <= std::min(lastX, x1 + 1); ++cx)
                m_work->snapshot[indexOf(cx, cy)] = heights[indexOf(cx, cy)];
    }
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const double distance = std::hypot(cx - x, cy - y);
            if (distance > radius + RimSlack)
                continue;
            const double weight = FalloffAt(m_settings.falloff, std::min(distance / radius, 1.0));
            if (weight <= 0.0)
                continue;
            const std::size_t i = indexOf(cx, cy);
            double height = heights[i];
            switch (tool) {
            case BrushTool::Raise:
                height += m_settings.strength * weight;
                break;
            case BrushTool::Lower:
                height -= m_settings.strength * weight;
                break;
            case BrushTool::Noise:
                height += m_settings.strength * weight * noiseAt(cx, cy, m_settings.seed);
                break;
            case BrushTool::Smooth: {
                double sum = 0.0;
                int count = 0;
                for (int ny = std::max(0, cy - 1); ny <= std::min(ExtentLastRow(m_matrix), cy + 1); ++ny)
                    for (int nx = std::max(0, cx - 1); nx <= std::min(ExtentLastColumn(m_matrix), cx + 1); ++nx)
                        if (nx != cx || ny != cy) {
                            sum += m_work->snapshot[indexOf(nx, ny)];
                            ++count;
                        }
                if (count > 0)
                    height += m_settings.strength * weight * (sum / count - m_work->snapshot[i]);
                break;
            }
            case BrushTool::Flatten:
            case BrushTool::SetHeight: {
                const bool below = height < m_target;
                if (tool == BrushTool::Flatten &&
                    ((m_settings.flatten == FlattenForm::FillOnly && !below) ||
                        (m_settings.flatten == FlattenForm::CutOnly && below)))
                    break;
                height += m_settings.strength * weight * (m_target - height);
                break;
            }
            }
            height = std::clamp(height, LowestHeight, HighestHeight);
            heights[i] = height;
            // Toward a target, each cell is written rounded toward it: a stroke moving a cell by
            // less than half a unit still moves it, so repeated strokes reach the target.
            const bool toTarget = tool == BrushTool::Flatten || tool == BrushTool::SetHeight;
            const std::int32_t stored = !toTarget ? storedHeight(height)
                : height < m_target               ? storedHeight(std::ceil(height))
                                                  : storedHeight(std::floor(height));
            if (stored != m_matrix.Cells[i]) {
                m_matrix.Cells[i] = stored;
                m_changed = true;
            }
        }
    }
}

StrokeRecord BrushStroke::finish() const
{
    StrokeRecord record;
    record.tool = m_settings.tool;
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_matrix.Cells.size(); ++i)
        count += m_matrix.Cells[i] != m_work->before[i] ? 1 : 0;
    record.changes.reserve(count);
    for (std::size_t i = 0; i < m_matrix.Cells.size(); ++i)
        if (m_matrix.Cells[i] != m_work->before[i])
            record.changes.push_back({static_cast<std::uint16_t>(i), m_work->before[i], m_matrix.Cells[i]});
    return record;
}

} // namespace core
