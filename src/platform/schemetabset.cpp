/*
 * Lays out, paints and hit-tests a row of tabs hanging from the top of the widget. Painting and
 * the mouse both take their geometry from tabRect, so what is drawn and what reacts stay in step.
 * A left press is resolved to an index, stored, repainted and then signalled, while the setters
 * change the same index silently.
 */
#include "platform/schemetabset.h"

#include "platform/schemepaint.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTabPadding = 9;
constexpr int kTabLeft = 4;
} // namespace

SchemeTabSet::SchemeTabSet(QWidget* parent) : SchemeControl(parent) {}

void SchemeTabSet::setTabs(const QStringList& tabs)
{
    m_tabs = tabs;
    // An index past the new end falls back to the first tab; one still in range is kept even if
    // its label differs, and -1 stays -1.
    if (m_selected >= m_tabs.size())
        m_selected = m_tabs.isEmpty() ? -1 : 0;
    update();
}

void SchemeTabSet::setSelectedIndex(int index)
{
    m_selected = (index >= 0 && index < m_tabs.size()) ? index : -1;
    update();
}

QRect SchemeTabSet::tabRect(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return QRect();
    int x = kTabLeft;
    // The -1 makes neighbours share a pixel column: with text widths 30 and 40, the first tab
    // covers x 4 to 51 and the second starts at 51.
    for (int i = 0; i < index; ++i)
        x += fontMetrics().horizontalAdvance(m_tabs.at(i)) + 2 * kTabPadding - 1;
    const int width = fontMetrics().horizontalAdvance(m_tabs.at(index)) + 2 * kTabPadding;
    return QRect(x, 0, width, height() - 3);
}

int SchemeTabSet::tabAt(QPoint pos) const
{
    // The selected tab lies over its neighbours' edges: test it first.
    if (tabRect(m_selected).contains(pos))
        return m_selected;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (tabRect(i).contains(pos))
            return i;
    return -1;
}

void SchemeTabSet::pressAction(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    const int index = tabAt(pos);
    // The index is stored before the signal, so a handler that reads selectedIndex() gets the new
    // one.
    if (index >= 0 && index != m_selected) {
        m_selected = index;
        update();
        Q_EMIT selectedIndexChanged(index);
    }
}

void SchemeTabSet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    schemepaint::fillFace(painter, rect(), colors());
    // The tabs hang from a line at the top, the selected one joined to the page above it.
    painter.setPen(colors().dark);
    painter.drawLine(0, 0, width() - 1, 0);
    auto drawTab = [&](int i) {
        const QRect r = tabRect(i);
        const bool selected = i == m_selected;
        // The selected tab grows by 2 pixels on both sides and downwards, over its neighbours. It
        // still fits the widget, since tabRect leaves 3 rows free at the bottom.
        const QRect shape = selected ? r.adjusted(-2, 0, 2, 2) : r.adjusted(0, 0, 0, -1);
        QPainterPath path;
        path.moveTo(shape.left(), shape.top());
        path.lineTo(shape.left() + 3, shape.bottom());
        path.lineTo(shape.right() - 3, shape.bottom());
        path.lineTo(shape.right(), shape.top());
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
        const QColor face = selected ? colors().tabActive : colors().panel.darker(118);
        gradient.setColorAt(0, face);
        gradient.setColorAt(1, face.darker(selected ? 106 : 112));
        painter.setBrush(gradient);
        painter.setPen(QPen(colors().shadow, 1.0));
        painter.drawPath(path);
        // The path is left open at the top, so no outline is stroked there; this line covers the
        // dark one in the gradient's starting colour.
        if (selected) {
            painter.setPen(face);
            painter.drawLine(QPointF(shape.left() + 1, shape.top() + 0.5),
                             QPointF(shape.right() - 1, shape.top() + 0.5));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawText(painter, shape.adjusted(0, selected ? 0 : -1, 0, 0), Qt::AlignCenter | Qt::TextSingleLine,
                 m_tabs.at(i), (!selected && isHovered()) ? QColor() : QColor());
    };
    // The selected tab is painted last because it overlaps the others.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (i != m_selected)
            drawTab(i);
    if (m_selected >= 0)
        drawTab(m_selected);
}
