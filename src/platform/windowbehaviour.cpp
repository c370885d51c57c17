#include "platform/windowbehaviour.h"

#include "platform/x11windowstate.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace windowbehaviour {
namespace {

const char* const kKeepAbove = "quillory.keepAbove";
const char* const kSkipTaskbar = "quillory.skipTaskbar";

// Follows a left press on a caption: once the mouse has moved a little the window manager moves
// the window (so a plain click or a double click on the caption stays a click), or, where it
// cannot, the window is moved by hand until the button goes up.
class CaptionDrag final : public QObject
{
public:
    CaptionDrag(QWidget* caption, QPoint pressGlobal) : QObject(caption), m_caption(caption)
    {
        m_window = caption->window();
        m_pressCursor = pressGlobal;
        m_pressWindowPos = m_window->pos();
        caption->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_window || !(mouse->buttons() & Qt::LeftButton)) {
                deleteLater();
                break;
            }
            const QPoint delta = mouse->globalPosition().toPoint() - m_pressCursor;
            if (m_manual) {
                m_window->move(m_pressWindowPos + delta);
            } else if (delta.manhattanLength() >= 3) {
                QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
                if (handle && handle->startSystemMove()) {
                    deleteLater();
                } else {
                    m_manual = true;
                    m_window->move(m_pressWindowPos + delta);
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::Hide:
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_caption;
    QPointer<QWidget> m_window;
    QPoint m_pressCursor;
    QPoint m_pressWindowPos;
    bool m_manual = false;
};

// Puts the skip-taskbar state on every native window the widget gets, before it is mapped.
class SkipTaskbarKeeper final : public QObject
{
public:
    explicit SkipTaskbarKeeper(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->property(kSkipTaskbar).toBool())
                x11windowstate::set(widget->windowHandle(), x11windowstate::State::SkipTaskbar, true);
        }
        return false;
    }
};

} // namespace

void makeFrameless(QWidget* window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
}

void dragWindow(QWidget* caption, QPoint pressPos)
{
    if (!caption || !caption->window())
        return;
    for (QObject* child : caption->children())
        if (auto* old = dynamic_cast<CaptionDrag*>(child))
            delete old;
    new CaptionDrag(caption, caption->mapToGlobal(pressPos));
}

void dragWindow(QWidget* caption)
{
    if (caption)
        dragWindow(caption, caption->mapFromGlobal(QCursor::pos()));
}

QRect primaryScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void centerOnPrimaryScreen(QWidget* window)
{
    const QRect area = primaryScreenArea();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

void setKeepAbove(QWidget* window, bool on)
{
    window->setProperty(kKeepAbove, on);
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* handle = window->windowHandle();
    if (!handle) {
        // No native window yet: the flag is simply taken when it is made.
        window->setWindowFlags(flags);
        return;
    }
    // QWidget::setWindowFlags would re-create and hide the window: change the native window's
    // flags and tell the widget what they are now.
    if (flags != window->windowFlags()) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    }
    x11windowstate::set(handle, x11windowstate::State::Above, on);
    // Asked again while on, the window goes to the top of the windows kept above, as the program
    // expects when another application's window became active. (Offscreen cannot raise.)
    if (on && window->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb"))
        window->raise();
}

bool isKeptAbove(const QWidget* window)
{
    return window->property(kKeepAbove).toBool() || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void makeStayOnTop(QWidget* window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setProperty(kKeepAbove, true);
}

void setSkipTaskbar(QWidget* window, bool on)
{
    const bool known = window->property(kSkipTaskbar).isValid();
    window->setProperty(kSkipTaskbar, on);
    if (!known)
        new SkipTaskbarKeeper(window);
    if (window->windowHandle())
        x11windowstate::set(window->windowHandle(), x11windowstate::State::SkipTaskbar, on);
}

bool isSkippingTaskbar(const QWidget* window)
{
    return window->property(kSkipTaskbar).toBool();
}

QWidget* activeProgramWindow()
{
    return QApplication::activeWindow();
}

bool isOtherApplicationActive()
{
    return QGuiApplication::applicationState() != Qt::ApplicationActive || !QApplication::activeWindow();
}

} // namespace windowbehaviour
