/*
 * Paints a filled rectangle framed in black.
 */
#include "platform/schemeshape.h"

#include <QPainter>

SchemeShape::SchemeShape(QWidget* parent) : SchemeControl(parent) {}

void SchemeShape::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void SchemeShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(Qt::black);
    // A one-pixel outline lands one pixel beyond the rectangle's right and bottom, hence the
    // shrink.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
