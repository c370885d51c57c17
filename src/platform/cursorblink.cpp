#include "platform/cursorblink.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the object that has the keyboard focus (and, for a scrolling editor, the viewport that
// gets its clicks): only there can the input be that the cursor answers.
class BlinkLimiter final : public QObject
{
public:
    explicit BlinkLimiter(QObject* parent) : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
    {
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, &BlinkLimiter::stopBlinking);
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &BlinkLimiter::follow);
        follow(QGuiApplication::focusObject());
    }

    void setTimeout(int ms)
    {
        m_idle.setInterval(ms);
        inputSeen();
    }
    bool blinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            inputSeen();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(QObject* focus)
    {
        for (QObject* object : {m_focus.data(), m_viewport.data()}) {
            if (object)
                object->removeEventFilter(this);
        }
        m_focus = focus;
        auto* area = qobject_cast<QAbstractScrollArea*>(focus);
        m_viewport = area ? area->viewport() : nullptr;
        for (QObject* object : {m_focus.data(), m_viewport.data()}) {
            if (object)
                object->installEventFilter(this);
        }
        inputSeen();
    }

    void inputSeen()
    {
        if (m_stopped) {
            m_stopped = false;
            QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
        }
        // Nothing to wait for while no one has the focus: nothing blinks then.
        if (m_focus)
            m_idle.start();
        else
            m_idle.stop();
    }

    void stopBlinking()
    {
        m_stopped = true;
        // 0 means a cursor that does not blink; the editors take a new flash time at once.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    QTimer m_idle;
    QPointer<QObject> m_focus;
    QPointer<QObject> m_viewport;
    const int m_flashTime;
    bool m_stopped = false;
};

QPointer<BlinkLimiter> g_limiter;

} // namespace

void cursorblink::stopAfterIdle(int timeoutMs)
{
    if (!qGuiApp)
        return;
    if (!g_limiter)
        g_limiter = new BlinkLimiter(qGuiApp);
    g_limiter->setTimeout(timeoutMs);
}

bool cursorblink::isBlinking()
{
    return !g_limiter || g_limiter->blinking();
}
