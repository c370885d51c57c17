/*
 * Shows a text centred on a solid face inside a lowered bevel, repainting when the text or face
 * colour changes.
 */
#include "platform/schemenumberlabel.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemeNumberLabel::SchemeNumberLabel(QWidget* parent) : SchemeControl(parent)
{
    // The base class starts with the text shadow on.
    setTextShadow(false);
}

void SchemeNumberLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void SchemeNumberLabel::setFaceColor(const QColor& color)
{
    m_face = color;
    update();
}

void SchemeNumberLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_face);
    // Drawn after the fill, which covers the whole control and would hide the bevel.
    const QRect inner = schemepaint::drawBevel(painter, rect(), BevelStyle::Lowered, colors());
    drawText(painter, inner, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
