/*
 * Lets a window be resized by dragging its border. Eight child widgets lie along the sides and
 * corners; a left press on one hands the drag to the window system or, failing that, starts a
 * manual resize from the saved cursor and geometry. SizingFrame creates the grips, lays them out
 * and, while active, filters the window's events to keep them fitted and on top. The grips are
 * children of the window, so they are held by guarded pointers that turn null if the window
 * deletes them first.
 */
#include "platform/sizingframe.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

// One edge or corner of the frame: drawn in the frame colour, it resizes the window when dragged
// (by the window manager, or by hand where the platform cannot).
class Grip final : public QWidget
{
public:
    Grip(QWidget* window, Qt::Edges edges) : QWidget(window), m_edges(edges)
    {
        const bool horizontal = edges == Qt::LeftEdge || edges == Qt::RightEdge;
        const bool vertical = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        if (horizontal)
            setCursor(Qt::SizeHorCursor);
        else if (vertical)
            setCursor(Qt::SizeVerCursor);
        else if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
            setCursor(Qt::SizeFDiagCursor);
        else
            setCursor(Qt::SizeBDiagCursor);
    }

    // Read at paint time; whoever changes it must also call update(), as setColor does.
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), color);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QWidget* w = window();
        // Falls back to manual dragging when there is no native window yet or the platform refuses
        // the system resize.
        m_manual = !(w->windowHandle() && w->windowHandle()->startSystemResize(m_edges));
        m_pressCursor = event->globalPosition().toPoint();
        m_pressGeometry = w->geometry();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_manual || !(event->buttons() & Qt::LeftButton))
            return;
        // Measured from the press and not from the last move, so the edge follows the cursor again
        // after a drag went past the minimum size. Global coordinates are needed because the grip
        // itself moves with the window.
        const QPoint d = event->globalPosition().toPoint() - m_pressCursor;
        QRect g = m_pressGeometry;
        QWidget* w = window();
        const QSize min = w->minimumSize();
        // Limits the moving edge so the opposite one stays put. For a window spanning x 100 to 299
        // with a minimum width of 150, dragging left's edge by +80 would give 180 but stops at 299
        // - 150 + 1 = 150.
        if (m_edges & Qt::LeftEdge)
            g.setLeft(qMin(g.left() + d.x(), g.right() - min.width() + 1));
        if (m_edges & Qt::RightEdge)
            g.setRight(qMax(g.right() + d.x(), g.left() + min.width() - 1));
        if (m_edges & Qt::TopEdge)
            g.setTop(qMin(g.top() + d.y(), g.bottom() - min.height() + 1));
        if (m_edges & Qt::BottomEdge)
            g.setBottom(qMax(g.bottom() + d.y(), g.top() + min.height() - 1));
        w->setGeometry(g);
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_manual = false; }

private:
    Qt::Edges m_edges;
    bool m_manual = false;
    QPoint m_pressCursor;
    QRect m_pressGeometry;
};

// The order must match the rectangles in placeGrips, as one index selects both a grip's edges and
// its place.
const Qt::Edges kGripEdges[8] = {Qt::TopEdge,
                                 Qt::BottomEdge,
                                 Qt::LeftEdge,
                                 Qt::RightEdge,
                                 Qt::TopEdge | Qt::LeftEdge,
                                 Qt::TopEdge | Qt::RightEdge,
                                 Qt::BottomEdge | Qt::LeftEdge,
                                 Qt::BottomEdge | Qt::RightEdge};

} // namespace

// The window must not be null. The grips start hidden, as otherwise they would appear together
// with the window before setActive(true).
SizingFrame::SizingFrame(QWidget* window, int width) : QObject(window), m_window(window), m_width(width)
{
    m_color = QColor(72, 66, 53);
    for (size_t i = 0; i < m_grips.size(); ++i) {
        auto* grip = new Grip(window, kGripEdges[i]);
        grip->color = m_color;
        grip->hide();
        m_grips[i] = grip;
    }
    window->installEventFilter(this);
}

SizingFrame::~SizingFrame()
{
    // Grips already deleted by the window read as null here, and deleting null does nothing.
    for (auto& grip : m_grips)
        delete grip.data();
}

void SizingFrame::setActive(bool on)
{
    // Set before placeGrips, which raises the grips only when this flag is on.
    m_active = on;
    placeGrips();
    for (auto& grip : m_grips)
        if (grip)
            grip->setVisible(on);
}

void SizingFrame::setColor(const QColor& color)
{
    m_color = color;
    // The cast holds because the constructor stores nothing but Grip objects in this array.
    for (auto& grip : m_grips)
        if (auto* g = static_cast<Grip*>(grip.data())) {
            g->color = color;
            g->update();
        }
}

void SizingFrame::placeGrips()
{
    if (!m_window)
        return;
    const int w = m_window->width();
    const int h = m_window->height();
    const int f = m_width;
    // Corners are twice as long as the frame is thick, to be easier to hit. For a 100 by 80 window
    // and a width of 4, the top grip spans x 8 to 91, its corners take 8 pixels at either end, and
    // the left grip runs from y 4 to 75.
    const int corner = 2 * f;
    const QRect rects[8] = {QRect(corner, 0, w - 2 * corner, f),
                            QRect(corner, h - f, w - 2 * corner, f),
                            QRect(0, f, f, h - 2 * f),
                            QRect(w - f, f, f, h - 2 * f),
                            QRect(0, 0, corner, f),
                            QRect(w - corner, 0, corner, f),
                            QRect(0, h - f, corner, f),
                            QRect(w - corner, h - f, corner, f)};
    for (size_t i = 0; i < m_grips.size(); ++i)
        if (m_grips[i]) {
            m_grips[i]->setGeometry(rects[i]);
            if (m_active)
                m_grips[i]->raise();
        }
}

bool SizingFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && m_active) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            placeGrips();
            break;
        // The event arrives while the child may still be under construction, so raising waits for
        // the event loop. With this object as context, the call is dropped if the frame is
        // destroyed first.
        case QEvent::ChildAdded:
            // A child added later would cover the frame.
            QTimer::singleShot(0, this, [this] { placeGrips(); });
            break;
        default:
            break;
        }
    }
    // Events are only observed; the base class returns false, so the window still receives them.
    return QObject::eventFilter(watched, event);
}
