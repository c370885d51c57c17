#include "platform/schemebevel.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemeBevel::SchemeBevel(QWidget* parent) : SchemeControl(parent)
{
    setTextShadow(false);
}

void SchemeBevel::setStyle(BevelStyle style)
{
    m_style = style;
    update();
}

void SchemeBevel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void SchemeBevel::paintEvent(QPaintEvent*)
{
    // A bevel is a frame only: what lies under it shows through.
    QPainter painter(this);
    const QRect frame = rect();
    const BevelStyle outer = m_style;
    const BevelStyle inner = m_style == BevelStyle::Raised ? BevelStyle::Lowered : BevelStyle::Raised;
    // An etched double line, like the frame of a group.
    QRect r = schemepaint::drawBevel(painter, frame, outer, colors());
    schemepaint::drawBevel(painter, r, m_style == BevelStyle::None ? BevelStyle::None : inner, colors());
    if (!m_caption.isEmpty())
        drawText(painter, frame.adjusted(8, 6, -6, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}
