#pragma once

#include "platform/trayeventsource.h"

#include <QMenu>
#include <QPointer>

// The program's tray icon. Events, in order:
// - a press of the right button pops the popup menu up at the cursor by itself (after bringing the
//   application forward); the menu then holds the mouse, and the right button's release, which it
//   receives, is reported all the same;
// - every release of the left, middle or right button emits mouseUp (the second release of a double
//   click too);
// - a left double click emits dblClick between the two releases, then triggers the popup menu's
//   default action (QMenu::defaultAction) if it has one.
// Visible means shown in the notification area; a visible icon is shown again when the tray host
// restarts. Where there is no tray, showing it logs one line and does nothing else.
class TrayIcon final : public QObject
{
    Q_OBJECT
public:
    // Without a source, the real one (QtTrayEventSource).
    explicit TrayIcon(std::unique_ptr<TrayEventSource> source = nullptr, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Whether a tray host (notification area) is there to show the icon in now.
    bool isAvailable() const { return m_source->isTrayAvailable(); }
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_menu; }
    TrayEventSource* source() const { return m_source.get(); }

    // Pops the popup menu up at a point (the cursor by default); non-blocking.
    void popUpMenu(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void dblClick();
    // Emitted right before the menu pops up by itself on a right press.
    void menuPoppingUp(QPoint globalPos);

private:
    void onPressed(Qt::MouseButton button, QPoint pos);
    void onReleased(Qt::MouseButton button, QPoint pos);
    void onDoubleClicked(Qt::MouseButton button, QPoint pos);
    void onHostRestarted();

    std::unique_ptr<TrayEventSource> m_source;
    QPointer<QMenu> m_menu;
    // The menu this filters, as a plain object: the filter also sees the events of a menu being
    // destroyed, when it is no longer a QMenu and m_menu must not be read.
    QObject* m_filteredMenu = nullptr;
    QString m_hint;
    QIcon m_icon;
    bool m_visible = false;
    bool m_rightReleasePending = false;
};
