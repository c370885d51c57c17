/*
 * Lets a child widget follow its parent's right and bottom edges. The anchor function hangs an
 * Anchor object on the child; its constructor measures the gaps and makes it an event filter on
 * the parent, so that a resize of the parent runs follow.
 */
#include "platform/anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace anchors {
namespace {

// Lives as a child of the anchored widget, so it goes with it.
class Anchor final : public QObject
{
public:
    Anchor(QWidget* child, Edges edges) : QObject(child), m_child(child), m_edges(edges)
    {
        QWidget* parent = child->parentWidget();
        // QRect::right() is left + width - 1, and follow reverses the same sum. A child at x 10,
        // 100 wide, in a parent of 200 has gap 91; at parent width 250 its right becomes 159.
        m_rightGap = parent->width() - child->geometry().right();
        m_bottomGap = parent->height() - child->geometry().bottom();
        parent->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A child moved to another parent no longer reacts to the old one.
        if (event->type() == QEvent::Resize && m_child && watched == m_child->parentWidget())
            follow(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void follow(QWidget* parent)
    {
        QRect r = m_child->geometry();
        if (m_edges.testFlag(Right)) {
            const int right = parent->width() - m_rightGap;
            // The lower bound stops the width at 0 when the parent gets too narrow.
            if (m_edges.testFlag(Left))
                r.setRight(qMax(r.left() - 1, right));
            else
                r.moveRight(right);
        }
        if (m_edges.testFlag(Bottom)) {
            const int bottom = parent->height() - m_bottomGap;
            if (m_edges.testFlag(Top))
                r.setBottom(qMax(r.top() - 1, bottom));
            else
                r.moveBottom(bottom);
        }
        m_child->setGeometry(r);
    }

    QPointer<QWidget> m_child;
    Edges m_edges;
    int m_rightGap = 0;
    int m_bottomGap = 0;
};

} // namespace

void anchor(QWidget* child, Edges edges)
{
    if (!child || !child->parentWidget())
        return;
    for (QObject* existing : child->children())
        if (auto* old = dynamic_cast<Anchor*>(existing))
            delete old;
    // Left and top alone need no work, since Qt places a child relative to its parent's top left
    // corner.
    if (edges.testFlag(Right) || edges.testFlag(Bottom))
        new Anchor(child, edges);
}

} // namespace anchors
