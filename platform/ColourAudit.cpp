// Drawing of the colour audit picture with QPainter.
#include "platform/ColourAudit.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <unordered_set>

#include "core/ColourValues.h"
#include "core/HeightMatrix.h"
#include "platform/MapImage.h"

namespace platform {

namespace {

QColor toQColor(std::int32_t colour)
{
    return QColor(RgbOfColourValue(colour));
}

// Black on light colours, white on dark ones, so a mark shows on any pixel.
QColor contrastTo(const QColor &colour)
{
    // The weights add up to 1000, so the result stays within 0 to 255. Pure green gives 587 * 255
    // / 1000 = 149 and a black mark, pure red gives 76 and a white one.
    const int luma = (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Halfway to mid grey: still recognisable, plainly not part of what a build reads.
QColor dimmed(const QColor &colour)
{
    // Each channel lands between 64 (from 0) and 191 (from 255), so neither pure black nor pure
    // white appears outside the scanned rectangle.
    return QColor((colour.red() + 128) / 2, (colour.green() + 128) / 2, (colour.blue() + 128) / 2);
}

} // namespace

// The survey must come from this same surface: crosses are placed by looking up each pixel's
// colour value in its list, not by stored positions.
QImage DrawColourAudit(const core::ColourSurface &surface, const core::MapSurvey &survey)
{
    QImage image(AuditMapSide, AuditMapSide + AuditLegendHeight, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels.
    image.fill(Qt::white);

    std::unordered_set<std::int32_t> unmatched;
    for (const core::UnmatchedColour &entry : survey.unmatched)
        unmatched.insert(entry.colour);

    QPainter painter(&image);
    for (int y = 0; y < core::MatrixSide; ++y) {
        for (int x = 0; x < core::MatrixSide; ++x) {
            const std::int32_t colour = surface.colourAt(x, y);
            const QColor fill = toQColor(colour);
            const QRect block(x * AuditScale, y * AuditScale, AuditScale, AuditScale);
            // Both limits are inclusive and the rectangle starts at 0, 0; a limit of -1 would dim
            // the whole map.
            const bool scanned = x <= survey.lastColumn && y <= survey.lastRow;
            if (!scanned) {
                painter.fillRect(block, dimmed(fill));
                // Leaving here keeps crosses off the outside, even where a pixel there has an
                // unmatched colour.
                continue;
            }
            painter.fillRect(block, fill);
            if (unmatched.count(colour) != 0) {
                painter.setPen(QPen(contrastTo(fill), 1));
                // A one-pixel pen draws an outline one pixel wider and higher than its rectangle.
                // Shrinking 8 to 7 keeps it off the neighbouring blocks.
                painter.drawRect(block.adjusted(0, 0, -1, -1));
                // The diagonals stay inside the outline: in the first block they run from (1, 1)
                // to (6, 6) and from (6, 1) to (1, 6).
                painter.drawLine(block.topLeft() + QPoint(1, 1), block.bottomRight() - QPoint(1, 1));
                painter.drawLine(block.topRight() + QPoint(-1, 1), block.bottomLeft() + QPoint(1, -1));
            }
        }
    }
    // The legend: the rectangle and the counts, then as many unmatched colours as fit on a line.
    const QRect legend(0, AuditMapSide, AuditMapSide, AuditLegendHeight);
    painter.fillRect(legend, QColor(240, 240, 240));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    // The map loop may have left the pen white.
    painter.setPen(Qt::black);
    const QString extent = QStringLiteral("scanned: columns 0-%1, rows 0-%2, %3 pixels (outside: dimmed)")
                               .arg(survey.lastColumn)
                               .arg(survey.lastRow)
                               .arg(survey.scannedPixels);
    const QString counts =
        QStringLiteral("matched: %1; unmatched (crossed): %2 pixels in %3 colours; largest index: %4")
            .arg(survey.matchedPixels)
            .arg(survey.unmatchedPixels())
            .arg(survey.unmatched.size())
            .arg(survey.matchedPixels > 0 ? QString::number(survey.largestIndex) : QStringLiteral("none"));
    painter.drawText(QPoint(6, AuditMapSide + 15), extent);
    painter.drawText(QPoint(6, AuditMapSide + 31), counts);

    int left = 6;
    const int swatchTop = AuditMapSide + 38;
    for (const core::UnmatchedColour &entry : survey.unmatched) {
        const QString label =
            QStringLiteral("%1 x%2").arg(QString::fromStdString(core::HtmlColour(entry.colour))).arg(entry.count);
        const int labelWidth = painter.fontMetrics().horizontalAdvance(label);
        // Entries are taken in the survey's order, and the first that does not fit ends the line,
        // even if a later one is shorter.
        if (left + 14 + labelWidth > AuditMapSide - 6)
            break;
        painter.fillRect(QRect(left, swatchTop, 12, 12), toQColor(entry.colour));
        painter.setPen(Qt::black);
        painter.drawRect(QRect(left, swatchTop, 11, 11));
        painter.drawText(QPoint(left + 16, swatchTop + 11), label);
        // With a label 60 pixels wide, left moves from 6 to 94.
        left += 16 + labelWidth + 12;
    }
    // The return value is made before the local painter is destroyed, so painting has to end
    // first.
    painter.end();
    return image;
}

} // namespace platform
