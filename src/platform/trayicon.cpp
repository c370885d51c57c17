#include "platform/trayicon.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

TrayIcon::TrayIcon(std::unique_ptr<TrayEventSource> source, QObject* parent)
    : QObject(parent), m_source(source ? std::move(source) : std::make_unique<QtTrayEventSource>())
{
    connect(m_source.get(), &TrayEventSource::pressed, this, &TrayIcon::onPressed);
    connect(m_source.get(), &TrayEventSource::released, this, &TrayIcon::onReleased);
    connect(m_source.get(), &TrayEventSource::doubleClicked, this, &TrayIcon::onDoubleClicked);
    connect(m_source.get(), &TrayEventSource::trayHostRestarted, this, &TrayIcon::onHostRestarted);
}

TrayIcon::~TrayIcon()
{
    if (m_visible)
        m_source->setVisible(false);
}

void TrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    m_source->setIcon(icon);
}

void TrayIcon::setHint(const QString& hint)
{
    m_hint = hint;
    m_source->setToolTip(hint);
}

void TrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    m_source->setVisible(visible);
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    m_menu = menu;
}

void TrayIcon::popUpMenu(QPoint globalPos)
{
    if (!m_menu)
        return;
    // The menu needs the program in front to get the keyboard and to close on a click elsewhere.
    m_menu->activateWindow();
    m_menu->popup(globalPos);
}

void TrayIcon::onPressed(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton && m_menu) {
        const QPoint at = pos.isNull() ? QCursor::pos() : pos;
        Q_EMIT menuPoppingUp(at);
        // The menu grabs the mouse as it pops up: the release comes to it, not to the icon.
        m_rightReleasePending = true;
        m_filteredMenu = m_menu.data();
        m_filteredMenu->installEventFilter(this);
        popUpMenu(at);
    }
}

void TrayIcon::onReleased(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton && button != Qt::MiddleButton && button != Qt::RightButton)
        return;
    if (button == Qt::RightButton)
        m_rightReleasePending = false;
    Q_EMIT mouseUp(button, QGuiApplication::queryKeyboardModifiers(), pos);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filteredMenu && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && m_rightReleasePending) {
            watched->removeEventFilter(this);
            m_filteredMenu = nullptr;
            const QPoint pos = mouse->globalPosition().toPoint();
            // Reported once the menu has dealt with the release (a release over an item picks it).
            QMetaObject::invokeMethod(
                this,
                [this, pos] {
                    if (m_rightReleasePending)
                        onReleased(Qt::RightButton, pos);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::onDoubleClicked(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton) {
        onPressed(button, pos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A handler may delete the icon (the program ends): touch nothing of it afterwards.
    QPointer<TrayIcon> self(this);
    Q_EMIT dblClick();
    if (self && m_menu && m_menu->defaultAction())
        m_menu->defaultAction()->trigger();
}

void TrayIcon::onHostRestarted()
{
    if (!m_visible)
        return;
    m_source->setVisible(false);
    m_source->setVisible(true);
}
