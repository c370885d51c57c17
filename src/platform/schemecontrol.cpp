#include "platform/schemecontrol.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

SchemeControl::SchemeControl(QWidget* parent) : QWidget(parent) {}

void SchemeControl::setScheme(ColorScheme scheme)
{
    m_scheme = scheme;
    // A repaint is enough, as colors() looks the palette up from m_scheme at the time of use.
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

// Clearing m_pressed in the middle of a press also cancels the click: the release then finds no
// press and emits mouseUp without clicked().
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
        // Set before mouseDown is emitted, so its handlers already see isPressed().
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

// Qt delivers the second press of a double click as this event instead of a press event. Passing
// it on to handlePress keeps press and release paired and lets a check box toggle on both presses
// of a quick pair.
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
    // Read before the flag is cleared below, since the click decision needs the state from before
    // the release.
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    QPointer<SchemeControl> self(this);
    Q_EMIT mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (self && event->button() == Qt::LeftButton && over && wasPressed) {
        clickAction();
        // clickAction may have destroyed the control too, so the pointer is tested again.
        if (self)
            Q_EMIT clicked();
    }
}

void SchemeControl::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the control has the mouse grab and gets no leave or enter at its
    // edges, so hover is worked out from the position. This is what lets a pressed button rise
    // when the pointer is dragged off it.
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

namespace {

SchemeControl::TextDrawnReport& textDrawnReport()
{
    // One report for all controls, made on first use; an empty function means off.
    static SchemeControl::TextDrawnReport report;
    return report;
}

bool& textClipping()
{
    static bool on = true;
    return on;
}

} // namespace

void SchemeControl::setTextDrawnReport(TextDrawnReport report)
{
    textDrawnReport() = std::move(report);
}

void SchemeControl::setTextClipping(bool on)
{
    textClipping() = on;
}

void SchemeControl::drawText(QPainter& painter, const QRect& rect, int alignment, const QString& text,
                             const QColor& color) const
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(font());
    // The letters themselves must show whole: where the line as aligned would cut them at the box's
    // edge (a descender under a short box, a letter's overhang), it moves back inside the box as far
    // as that goes; what is larger than the box is drawn unclipped, within the control.
    const QFontMetrics metrics(font());
    const QRect line = painter.boundingRect(rect, alignment, text);
    QRect ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    const auto inside = [](int low, int high, int boxLow, int boxHigh) {
        if (high > boxHigh)
            return std::max(boxHigh - high, boxLow - low);
        if (low < boxLow)
            return std::min(boxLow - low, boxHigh - high);
        return 0;
    };
    const QPoint shift(inside(ink.left(), ink.right(), rect.left(), rect.right()),
                       inside(ink.top(), ink.bottom(), rect.top(), rect.bottom()));
    const QRect textRect = rect.translated(shift);
    ink.translate(shift);
    // Text that fits is clipped to its box, which stays where it is when the text moves inside it:
    // clipped to the moved line's own box, the letters would be cut just as before the move.
    const bool fits = rect.contains(ink);
    if (textDrawnReport()) {
        const QTransform& toControl = painter.transform();
        textDrawnReport()(this, text, toControl.mapRect(fits ? rect : this->rect()), toControl.mapRect(ink));
    }
    const auto draw = [&](QPoint offset, const QColor& pen) {
        painter.save();
        if (fits && textClipping())
            painter.setClipRect(rect.translated(offset), Qt::IntersectClip);
        painter.setPen(pen);
        painter.drawText(textRect.translated(offset), alignment | Qt::TextDontClip, text);
        painter.restore();
    };
    if (!isEnabled()) {
        // Inactive text: engraved, a light line under a dark one.
        draw(QPoint(1, 1), colors().light);
        draw(QPoint(), colors().disabledText);
    } else {
        if (m_textShadow)
            draw(QPoint(1, 1), colors().shadow);
        draw(QPoint(), color.isValid() ? color : textColor());
    }
    painter.restore();
}
