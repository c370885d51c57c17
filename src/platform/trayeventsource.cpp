#include "platform/trayeventsource.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

namespace {

// The X11 (XEmbed) tray icon is a widget of Qt's own; its mouse events are the raw ones.
bool isTrayIconWidget(const QObject* object)
{
    return object->isWidgetType() &&
           (object->inherits("QSystemTrayIconSys") || object->objectName() == QLatin1String("QSystemTrayIconSys"));
}

constexpr int kHostPollMs = 2000;

// The X11 platform tells when the tray host changes (it went, or another took its place).
constexpr char kTrayHostChanged[] = "systemTrayWindowChanged(QScreen*)";

QObject* trayHostNotifier()
{
    // The platform's native interface derives from QObject alone, so its address is the QObject's;
    // its class is not among Qt's public headers.
    auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (native && native->metaObject()->indexOfSignal(kTrayHostChanged) >= 0)
        return native;
    return nullptr;
}

} // namespace

TrayEventSource::~TrayEventSource() = default;

QtTrayEventSource::QtTrayEventSource(QObject* parent) : TrayEventSource(parent), m_icon(new QSystemTrayIcon)
{
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(int(reason)); });
    m_hostPresent = QSystemTrayIcon::isSystemTrayAvailable();
    // Where the platform says when the tray host changes, the program sleeps until it does; only
    // elsewhere is the host looked for every two seconds.
    if (QObject* notifier = trayHostNotifier()) {
        connect(notifier, QByteArray(QByteArray::number(QSIGNAL_CODE) + kTrayHostChanged).constData(), this,
                SLOT(pollTrayHost()), Qt::QueuedConnection);
    } else {
        auto* poll = new QTimer(this);
        poll->setInterval(kHostPollMs);
        connect(poll, &QTimer::timeout, this, &QtTrayEventSource::pollTrayHost);
        poll->start();
    }
}

QtTrayEventSource::~QtTrayEventSource() = default;

// Only the icon's own windows are watched, not every event of the program. Qt makes such a window
// when the icon is shown while a tray host is there, and makes it anew for each new host.
void QtTrayEventSource::watchIconWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isTrayIconWidget(widget))
            widget->installEventFilter(this);
    }
}

void QtTrayEventSource::setIcon(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

void QtTrayEventSource::setToolTip(const QString& text)
{
    m_icon->setToolTip(text);
}

void QtTrayEventSource::setVisible(bool visible)
{
    m_visible = visible;
    if (visible && !QSystemTrayIcon::isSystemTrayAvailable() && !m_warned) {
        // Said once: the icon appears by itself when a tray turns up later.
        qWarning("Quillory: no system tray (notification area) is available; the tray icon is not shown");
        m_warned = true;
    }
    m_icon->setVisible(visible);
    if (visible) {
        watchIconWindows();
        // In case Qt makes its window only once back in the event loop.
        QMetaObject::invokeMethod(this, &QtTrayEventSource::watchIconWindows, Qt::QueuedConnection);
    }
}

bool QtTrayEventSource::isVisible() const
{
    return m_visible;
}

bool QtTrayEventSource::isTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayEventSource::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    if (!isTrayIconWidget(watched))
        return false;
    m_rawEvents = true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress)
        Q_EMIT pressed(mouse->button(), pos);
    else if (type == QEvent::MouseButtonRelease)
        Q_EMIT released(mouse->button(), pos);
    else
        Q_EMIT doubleClicked(mouse->button(), pos);
    // Qt's own handling (activated(), its context menu) would come on top of ours.
    return true;
}

void QtTrayEventSource::onActivated(int reason)
{
    if (m_rawEvents)
        return;
    // A host that reports only activations: each becomes the press and release of its button.
    const QPoint pos = QCursor::pos();
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
        Q_EMIT pressed(Qt::LeftButton, pos);
        Q_EMIT released(Qt::LeftButton, pos);
        break;
    case QSystemTrayIcon::DoubleClick:
        // The first click came as a Trigger already.
        Q_EMIT doubleClicked(Qt::LeftButton, pos);
        Q_EMIT released(Qt::LeftButton, pos);
        break;
    case QSystemTrayIcon::MiddleClick:
        Q_EMIT pressed(Qt::MiddleButton, pos);
        Q_EMIT released(Qt::MiddleButton, pos);
        break;
    case QSystemTrayIcon::Context:
        Q_EMIT pressed(Qt::RightButton, pos);
        Q_EMIT released(Qt::RightButton, pos);
        break;
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void QtTrayEventSource::pollTrayHost()
{
    const bool present = QSystemTrayIcon::isSystemTrayAvailable();
    const bool returned = present && !m_hostPresent;
    m_hostPresent = present;
    if (returned) {
        m_warned = false;
        if (m_visible)
            Q_EMIT trayHostRestarted();
    }
    if (m_visible)
        QMetaObject::invokeMethod(this, &QtTrayEventSource::watchIconWindows, Qt::QueuedConnection);
}

void SyntheticTrayEventSource::press(Qt::MouseButton button, QPoint pos)
{
    Q_EMIT pressed(button, pos);
}

void SyntheticTrayEventSource::release(Qt::MouseButton button, QPoint pos)
{
    Q_EMIT released(button, pos);
}

void SyntheticTrayEventSource::click(Qt::MouseButton button, QPoint pos)
{
    press(button, pos);
    release(button, pos);
}

void SyntheticTrayEventSource::doubleClick(Qt::MouseButton button, QPoint pos)
{
    click(button, pos);
    Q_EMIT doubleClicked(button, pos);
    release(button, pos);
}
