#pragma once

// Drawing shared by the scheme controls (not part of the layer's interface).

#include "platform/colorscheme.h"
#include "platform/schemepanel.h"

#include <QPainter>
#include <QRect>

namespace schemepaint {

// The face gradient of panels and buttons; hovered and pressed faces are lighter and darker.
void fillFace(QPainter& painter, const QRect& rect, const SchemePalette& colors, bool hovered = false,
              bool pressed = false);
// A one-pixel bevel; returns the rectangle inside it.
QRect drawBevel(QPainter& painter, const QRect& rect, BevelStyle style, const SchemePalette& colors);
// A bevel two pixels deep (outer dark line, inner light), for buttons and frames.
QRect drawDeepBevel(QPainter& painter, const QRect& rect, BevelStyle style, const SchemePalette& colors);

} // namespace schemepaint
