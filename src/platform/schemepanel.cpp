/*
 * Paints a panel from the outside in: face, outer bevel, inner bevel, then the caption in what
 * remains. The setters store a value and schedule a repaint.
 */
#include "platform/schemepanel.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemePanel::SchemePanel(QWidget* parent) : SchemeControl(parent) {}

void SchemePanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void SchemePanel::setCaptionAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void SchemePanel::setBevelOuter(BevelStyle style)
{
    m_outer = style;
    update();
}

void SchemePanel::setBevelInner(BevelStyle style)
{
    m_inner = style;
    update();
}

QSize SchemePanel::sizeHint() const
{
    // Two bevels and the caption's side margins take 12 of the 16 extra pixels, so a caption 60
    // wide gets 64.
    return QSize(fontMetrics().horizontalAdvance(m_caption) + 16, fontMetrics().height() + 8);
}

void SchemePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    schemepaint::fillFace(painter, rect(), colors());
    QRect inner = schemepaint::drawBevel(painter, rect(), m_outer, colors());
    inner = schemepaint::drawBevel(painter, inner, m_inner, colors());
    drawText(painter, inner.adjusted(4, 0, -4, 0), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_caption);
}
