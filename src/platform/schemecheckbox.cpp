/*
 * Draws and toggles the two kinds of checkable control, which share the geometry helpers below and
 * the indicator size. A left press reaches pressAction through SchemeControl, after the mouseDown
 * handlers, and changes the state there; paintEvent reads that state together with hover and
 * enabled. Radio buttons hold no group object: the group is whatever radio buttons share the
 * parent widget, and setChecked keeps it exclusive.
 */
#include "platform/schemecheckbox.h"

#include "platform/schemepaint.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBoxSize = 13;

// Centred vertically by integer division: in a control 21 pixels high the box starts at (21 - 13)
// / 2 = 4 and covers rows 4 to 16.
QRect indicatorRect(const QWidget* widget)
{
    return QRect(1, (widget->height() - kBoxSize) / 2, kBoxSize, kBoxSize);
}

// Text starts at x = 19. The box covers columns 1 to 13, so five columns stay free between them.
QRect textRect(const QWidget* widget)
{
    return widget->rect().adjusted(kBoxSize + 6, 0, 0, 0);
}

} // namespace

SchemeCheckBox::SchemeCheckBox(QWidget* parent) : SchemeControl(parent) {}

SchemeCheckBox::SchemeCheckBox(const QString& text, QWidget* parent) : SchemeControl(parent), m_text(text) {}

void SchemeCheckBox::setText(const QString& text)
{
    m_text = text;
    update();
}

void SchemeCheckBox::setChecked(bool checked)
{
    m_checked = checked;
    update();
}

QSize SchemeCheckBox::sizeHint() const
{
    // The 21 pixels beside the text cover the 19 before it and leave two at the right end.
    return QSize(kBoxSize + 8 + fontMetrics().horizontalAdvance(m_text),
                 qMax(kBoxSize + 4, fontMetrics().height() + 4));
}

// Changes the flag directly and emits nothing; clicked() comes later from the base class, on the
// release.
void SchemeCheckBox::pressAction(Qt::MouseButton button, QPoint)
{
    if (button == Qt::LeftButton && isEnabled()) {
        m_checked = !m_checked;
        update();
    }
}

void SchemeCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = indicatorRect(this);
    const bool hot = isHovered() && isEnabled();
    painter.fillRect(box.adjusted(1, 1, -1, -1), hot ? colors().highlight.lighter(112) : colors().light.darker(104));
    schemepaint::drawBevel(painter, box, BevelStyle::Lowered, colors());
    if (m_checked) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(isEnabled() ? colors().shadow : colors().disabledText, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath tick;
        // The box shrinks to 7 by 7, and as a QRectF its right and bottom are left + 7 and top +
        // 7. The tick goes from the middle of the left side to 0.4 * 7 = 2.8 along the bottom,
        // then up to the top right corner.
        const QRectF b = box.adjusted(3, 3, -3, -3);
        tick.moveTo(b.left(), b.center().y());
        tick.lineTo(b.left() + b.width() * 0.4, b.bottom());
        tick.lineTo(b.right(), b.top());
        painter.drawPath(tick);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // An invalid colour makes drawText fall back to textColor(), so a colour set by the caller
    // shows while the control is not hot.
    drawText(painter, textRect(this), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text,
             hot ? colors().highlightText : QColor());
}

SchemeRadioButton::SchemeRadioButton(QWidget* parent) : SchemeControl(parent) {}

SchemeRadioButton::SchemeRadioButton(const QString& text, QWidget* parent) : SchemeControl(parent), m_text(text) {}

void SchemeRadioButton::setText(const QString& text)
{
    m_text = text;
    update();
}

// Unchecking touches no sibling, so a group can end up with nothing checked. Without a parent
// there is no group and just this button changes.
void SchemeRadioButton::setChecked(bool checked)
{
    m_checked = checked;
    if (checked && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<SchemeRadioButton*>(Qt::FindDirectChildrenOnly);
        // The search also returns this button, hence the test. Siblings are cleared through the
        // field: they need no search of their own, and those already unchecked are not repainted.
        for (SchemeRadioButton* sibling : siblings)
            if (sibling != this && sibling->m_checked) {
                sibling->m_checked = false;
                sibling->update();
            }
    }
    update();
}

QSize SchemeRadioButton::sizeHint() const
{
    return QSize(kBoxSize + 8 + fontMetrics().horizontalAdvance(m_text),
                 qMax(kBoxSize + 4, fontMetrics().height() + 4));
}

void SchemeRadioButton::pressAction(Qt::MouseButton button, QPoint)
{
    // Pressing a checked radio button leaves it checked; a press never unchecks it.
    if (button == Qt::LeftButton && isEnabled())
        setChecked(true);
}

void SchemeRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the one-pixel pen on pixel centres, so the
    // antialiased ring stays sharp and within the 13-pixel box.
    const QRectF box = QRectF(indicatorRect(this)).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hot = isHovered() && isEnabled();
    QLinearGradient ring(box.topLeft(), box.bottomRight());
    ring.setColorAt(0, colors().dark);
    ring.setColorAt(1, colors().light);
    painter.setPen(QPen(QBrush(ring), 1.0));
    painter.setBrush(hot ? colors().highlight.lighter(112) : colors().light.darker(104));
    painter.drawEllipse(box);
    if (m_checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? colors().shadow : colors().disabledText);
        painter.drawEllipse(box.center(), 2.6, 2.6);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawText(painter, textRect(this), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text,
             hot ? colors().highlightText : QColor());
}
