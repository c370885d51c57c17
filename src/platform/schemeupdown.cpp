/*
 * Shows two stacked arrow buttons and keeps an integer inside a range. A press picks a half, steps
 * the value through setValue and leaves that half drawn sunken until the left button is released.
 * The value itself is not painted, so setValue only emits and asks for no repaint.
 */
#include "platform/schemeupdown.h"

#include "platform/schemepaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

SchemeUpDown::SchemeUpDown(QWidget* parent) : SchemeControl(parent) {}

void SchemeUpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // A maximum below the minimum collapses the range: setRange(10, 5) gives 10 to 10.
    m_max = qMax(minimum, maximum);
    // Clamps the current value again, which emits valueChanged only if the new range moves it.
    setValue(m_value);
}

void SchemeUpDown::setValue(int value)
{
    const int clamped = qBound(m_min, value, m_max);
    if (clamped == m_value)
        return;
    m_value = clamped;
    Q_EMIT valueChanged(m_value);
}

QSize SchemeUpDown::sizeHint() const
{
    return QSize(17, 25);
}

void SchemeUpDown::pressAction(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton || !isEnabled())
        return;
    // With a height of 25, y 0 to 11 steps up and 12 onwards steps down, the same split paintEvent
    // draws. It is set even when the value is already at its limit, so the button still looks
    // pressed.
    m_pressedHalf = pos.y() < height() / 2 ? 1 : -1;
    // Overflow-safe: the clamped result is the same.
    const qint64 next = qint64(m_value) + qint64(m_pressedHalf) * m_increment;
    setValue(int(qBound(qint64(m_min), next, qint64(m_max))));
    update();
}

void SchemeUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedHalf = 0;
        update();
    }
    SchemeControl::mouseReleaseEvent(event);
}

void SchemeUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    const QRect upper(0, 0, width(), half);
    const QRect lower(0, half, width(), height() - half);
    for (int i = 0; i < 2; ++i) {
        const QRect r = i == 0 ? upper : lower;
        const bool down = m_pressedHalf == (i == 0 ? 1 : -1);
        schemepaint::fillFace(painter, r, colors(), isHovered() && !down, down);
        schemepaint::drawDeepBevel(painter, r, down ? BevelStyle::Lowered : BevelStyle::Raised, colors());
        // An arrow, up in the upper half, down in the lower one.
        const QPoint c = r.center() + (down ? QPoint(1, 1) : QPoint(0, 0));
        // Sized by the shorter side: a half of 17 by 12 gives 3, and tiny ones still get 2.
        const int w = qMax(2, qMin(r.width(), r.height()) / 4);
        QPolygon arrow;
        if (i == 0)
            arrow << QPoint(c.x() - w, c.y() + w / 2) << QPoint(c.x() + w, c.y() + w / 2)
                  << QPoint(c.x(), c.y() - w / 2 - 1);
        else
            arrow << QPoint(c.x() - w, c.y() - w / 2) << QPoint(c.x() + w, c.y() - w / 2)
                  << QPoint(c.x(), c.y() + w / 2 + 1);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? colors().shadow : colors().disabledText);
        painter.drawPolygon(arrow);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}
