// The colour audit: a map drawn large with the pixels the gradient lacks marked, as a picture.
#pragma once

#include <QImage>

#include "core/MapSurvey.h"
#include "core/MatrixBuilder.h"

namespace platform {

inline constexpr int AuditScale = 8;                 // each map pixel becomes an 8 x 8 block
inline constexpr int AuditMapSide = 71 * AuditScale; // 568
inline constexpr int AuditLegendHeight = 56;         // the strip below the map with the counts

// Draws the 71 x 71 surface at 8 x: pixels of the scanned rectangle keep their colour, those of
// a colour the survey lists as unmatched carry a contrasting cross and outline, pixels outside
// the rectangle are dimmed. Below the map a legend strip gives
// the counts and the first unmatched colours. Returns an RGB32 image of
// AuditMapSide x (AuditMapSide + AuditLegendHeight). Text needs a QGuiApplication (fonts).
QImage DrawColourAudit(const core::ColourSurface &surface, const core::MapSurvey &survey);

} // namespace platform
