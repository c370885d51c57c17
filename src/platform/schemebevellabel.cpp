/*
 * Paints one line of text, on a filled and bevelled field if a bevel is set; the setters store
 * their value and request the repaint that reads it.
 */
#include "platform/schemebevellabel.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemeBevelLabel::SchemeBevelLabel(QWidget* parent) : SchemeControl(parent) {}

SchemeBevelLabel::SchemeBevelLabel(const QString& text, QWidget* parent) : SchemeControl(parent), m_text(text) {}

void SchemeBevelLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void SchemeBevelLabel::setBevel(BevelStyle style)
{
    m_bevel = style;
    update();
}

void SchemeBevelLabel::setAlignment(Qt::Alignment horizontal)
{
    // Vertical flags are dropped because painting adds its own: Qt::AlignCenter leaves only
    // Qt::AlignHCenter.
    m_alignment = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void SchemeBevelLabel::setVerticallyCentered(bool on)
{
    m_verticalCenter = on;
    update();
}

QSize SchemeBevelLabel::sizeHint() const
{
    // Text 50 wide and 15 high gives 58 by 19; the text inset in paintEvent uses 6 and 2 of the
    // extra.
    return QSize(fontMetrics().horizontalAdvance(m_text) + 8, fontMetrics().height() + 4);
}

void SchemeBevelLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect inner = rect();
    if (m_bevel != BevelStyle::None) {
        // A bevelled label is a sunken (or raised) field a little darker than the panel under it.
        painter.fillRect(inner, m_bevel == BevelStyle::Lowered ? colors().panel.darker(108) : colors().panel);
        // Must follow the fill, which covers the whole rect; the returned rect then bounds the
        // text.
        inner = schemepaint::drawBevel(painter, inner, m_bevel, colors());
    }
    const int vertical = m_verticalCenter ? Qt::AlignVCenter : Qt::AlignTop;
    drawText(painter, inner.adjusted(3, 1, -3, -1), int(m_alignment) | vertical | Qt::TextSingleLine, m_text);
}
