#include "platform/schemecontrol.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

SchemeControl::SchemeControl(QWidget* parent) : QWidget(parent) {}

void SchemeControl::setScheme(ColorScheme scheme)
{
    m_scheme = scheme;
    update();
}

QColor SchemeControl::textColor() const
{
    return m_textColor.isValid() ? m_textColor : colors().text;
}

void SchemeControl::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void SchemeControl::setTextShadow(bool on)
{
    m_textShadow = on;
    update();
}

void SchemeControl::drawPlain()
{
    m_hovered = false;
    m_pressed = false;
    update();
}

void SchemeControl::pressAction(Qt::MouseButton, QPoint) {}

void SchemeControl::handlePress(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const QPoint pos = event->position().toPoint();
    if (button == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    // A handler may close and delete the window; nothing may touch the control after that.
    QPointer<SchemeControl> self(this);
    Q_EMIT mouseDown(button, event->modifiers(), pos);
    if (self)
        pressAction(button, pos);
}

void SchemeControl::mousePressEvent(QMouseEvent* event)
{
    handlePress(event);
}

void SchemeControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPointer<SchemeControl> self(this);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    if (self)
        handlePress(event);
}

void SchemeControl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool over = rect().contains(event->position().toPoint());
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    QPointer<SchemeControl> self(this);
    Q_EMIT mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (self && event->button() == Qt::LeftButton && over && wasPressed) {
        clickAction();
        if (self)
            Q_EMIT clicked();
    }
}

void SchemeControl::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = rect().contains(event->position().toPoint());
    if (over != m_hovered) {
        m_hovered = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SchemeControl::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SchemeControl::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void SchemeControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void SchemeControl::drawText(QPainter& painter, const QRect& rect, int alignment, const QString& text,
                             const QColor& color) const
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(font());
    if (!isEnabled()) {
        // Inactive text: engraved, a light line under a dark one.
        painter.setPen(colors().light);
        painter.drawText(rect.translated(1, 1), alignment, text);
        painter.setPen(colors().disabledText);
        painter.drawText(rect, alignment, text);
    } else {
        if (m_textShadow) {
            painter.setPen(colors().shadow);
            painter.drawText(rect.translated(1, 1), alignment, text);
        }
        painter.setPen(color.isValid() ? color : textColor());
        painter.drawText(rect, alignment, text);
    }
    painter.restore();
}
