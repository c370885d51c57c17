/*
 * Draws the gradient faces and bevels that the scheme controls are built from. The functions keep
 * no state: they take the palette and a rectangle, and the bevels return the rectangle left
 * inside, so that calls can be nested from the outside in.
 */
#include "platform/schemepaint.h"

#include <QLinearGradient>

namespace schemepaint {

// Pressed wins when both flags are set. A pressed face runs from dark to light and a hovered one
// from light to dark, which makes the one look sunken and the other raised.
void fillFace(QPainter& painter, const QRect& rect, const SchemePalette& colors, bool hovered, bool pressed)
{
    QColor top = colors.panelTop;
    QColor bottom = colors.panelBottom;
    if (pressed) {
        top = colors.pressed.darker(106);
        bottom = colors.pressed.lighter(108);
    } else if (hovered) {
        top = colors.highlight.lighter(106);
        bottom = colors.highlight.darker(108);
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(0.5, pressed ? colors.pressed : (hovered ? colors.highlight : colors.panel));
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

QRect drawBevel(QPainter& painter, const QRect& rect, BevelStyle style, const SchemePalette& colors)
{
    // Nothing is drawn and no space is taken, so a caller can pass the result on without testing
    // the style.
    if (style == BevelStyle::None || rect.width() < 2 || rect.height() < 2)
        return rect;
    const QColor topLeft = style == BevelStyle::Raised ? colors.light : colors.dark;
    const QColor bottomRight = style == BevelStyle::Raised ? colors.dark : colors.light;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    // Drawn second, so the top right and bottom left corner pixels take this colour.
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
    // A rectangle of 20 by 10 at (0, 0) leaves 18 by 8 at (1, 1).
    return rect.adjusted(1, 1, -1, -1);
}

QRect drawDeepBevel(QPainter& painter, const QRect& rect, BevelStyle style, const SchemePalette& colors)
{
    if (style == BevelStyle::None)
        return rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colors.shadow);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1; the outline then ends on the last pixels of rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
    return drawBevel(painter, rect.adjusted(1, 1, -1, -1), style, colors);
}

} // namespace schemepaint
