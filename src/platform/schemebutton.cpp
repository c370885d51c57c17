/*
 * Paints a push button from the hover and press state that SchemeControl tracks, and keeps the
 * label and two optional hover colours. The setters store a value and schedule a repaint;
 * paintEvent then works out the look afresh from that state, so nothing about the look is cached
 * between paints.
 */
#include "platform/schemebutton.h"

#include "platform/schemepaint.h"

#include <QPainter>

SchemeButton::SchemeButton(QWidget* parent) : SchemeControl(parent) {}

SchemeButton::SchemeButton(const QString& text, QWidget* parent) : SchemeControl(parent), m_text(text) {}

void SchemeButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void SchemeButton::setHoverColor(const QColor& color)
{
    m_hoverColor = color;
    update();
}

void SchemeButton::setHoverTextColor(const QColor& color)
{
    m_hoverTextColor = color;
    update();
}

QSize SchemeButton::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_text) + 20, fontMetrics().height() + 8);
}

void SchemeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool hot = isHovered() && isEnabled();
    // A press counts as down only while the pointer is over the button: dragging off raises it
    // again, the same condition under which a release gives no clicked().
    const bool down = isPressed() && isHovered();
    const QRect r = rect();
    if (hot && m_hoverColor.isValid() && !down) {
        painter.fillRect(r, m_hoverColor);
    } else {
        schemepaint::fillFace(painter, r, colors(), hot, down);
    }
    schemepaint::drawDeepBevel(painter, r, down ? BevelStyle::Lowered : BevelStyle::Raised, colors());
    const QColor text = hot ? (m_hoverTextColor.isValid() ? m_hoverTextColor : colors().highlightText) : textColor();
    // The label moves one pixel right and down with the sunken face.
    const QRect content = r.adjusted(2, 1, -2, -1).translated(down ? QPoint(1, 1) : QPoint());
    drawText(painter, content, Qt::AlignCenter | Qt::TextSingleLine, m_text, text);
}
