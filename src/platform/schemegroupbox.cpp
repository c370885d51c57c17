/*
 * Paints a face, a double frame and a caption that interrupts the frame's top edge. The order
 * matters: the frame is drawn in full, then the face is laid over it where the caption goes, then
 * the text.
 */
#include "platform/schemegroupbox.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemeGroupBox::SchemeGroupBox(QWidget* parent) : SchemeControl(parent) {}

SchemeGroupBox::SchemeGroupBox(const QString& caption, QWidget* parent) : SchemeControl(parent), m_caption(caption) {}

void SchemeGroupBox::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void SchemeGroupBox::setBevel(BevelStyle style)
{
    m_bevel = style;
    update();
}

void SchemeGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    schemepaint::fillFace(painter, rect(), colors());
    const int textHeight = fontMetrics().height();
    // The frame's top edge runs through the middle of the caption: with a text height of 16 it
    // lies at y = 8.
    const QRect frame = rect().adjusted(0, textHeight / 2, 0, 0);
    // The opposite style one pixel further in makes the frame look like a ridge or a groove.
    const BevelStyle inner = m_bevel == BevelStyle::Raised ? BevelStyle::Lowered : BevelStyle::Raised;
    QRect r = schemepaint::drawBevel(painter, frame, m_bevel, colors());
    schemepaint::drawBevel(painter, r, m_bevel == BevelStyle::None ? BevelStyle::None : inner, colors());
    if (!m_caption.isEmpty()) {
        const int width = fontMetrics().horizontalAdvance(m_caption) + 4;
        // A long caption is cut to leave 8 pixels of frame at both ends: at most 84 in a box 100
        // wide.
        const QRect textRect(8, 0, qMin(width, this->width() - 16), textHeight);
        // The frame stops at the caption: the face, with the gradient of the whole box, shows there.
        painter.save();
        painter.setClipRect(textRect);
        schemepaint::fillFace(painter, rect(), colors());
        painter.restore();
        drawText(painter, textRect, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}
