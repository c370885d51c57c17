#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

class QSystemTrayIcon;

// Where the tray icon's mouse events come from. A double click arrives as press, release,
// doubleClicked (in place of the second press), release.
class TrayEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayEventSource() override;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isTrayAvailable() const = 0;

Q_SIGNALS:
    void pressed(Qt::MouseButton button, QPoint globalPos);
    void released(Qt::MouseButton button, QPoint globalPos);
    void doubleClicked(Qt::MouseButton button, QPoint globalPos);
    // The tray host (notification area) appeared again after it had gone.
    void trayHostRestarted();
};

// The real source over QSystemTrayIcon.
// - With the X11 tray (XEmbed, e.g. a panel's notification area) the icon is a window of Qt's own;
//   the source reads its raw presses, releases and double clicks (and keeps Qt's own handling of
//   them away), so every event of the tray icon's contract is seen, with its button and position.
// - Where Qt gives only activated(reason) (a StatusNotifier host over D-Bus), there are no separate
//   presses and releases: each activation becomes a press and release of its button, positions are
//   the cursor's when the activation arrives, a held button is never seen, the right button's menu
//   pops up when the host reports the click (not on the press), and a double click is seen only
//   when the host reports one (after the first click's press and release).
// - The tray host coming back is told by the X11 platform (elsewhere found by polling every two
//   seconds); a visible icon is then shown anew. Without any tray, showing the icon logs one line; it appears when a tray turns up.
class QtTrayEventSource final : public TrayEventSource
{
    Q_OBJECT
public:
    explicit QtTrayEventSource(QObject* parent = nullptr);
    ~QtTrayEventSource() override;

    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    bool isTrayAvailable() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void pollTrayHost();

private:
    void onActivated(int reason);
    void watchIconWindows();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    bool m_visible = false;
    bool m_hostPresent = false;
    bool m_rawEvents = false;
    bool m_warned = false;
};

// A source fed by tests.
class SyntheticTrayEventSource final : public TrayEventSource
{
    Q_OBJECT
public:
    using TrayEventSource::TrayEventSource;

    void setIcon(const QIcon& icon) override { m_icon = icon; }
    void setToolTip(const QString& text) override { m_toolTip = text; }
    void setVisible(bool visible) override
    {
        m_visible = visible;
        m_showCount += visible ? 1 : 0;
    }
    bool isVisible() const override { return m_visible; }
    bool isTrayAvailable() const override { return m_available; }

    void setTrayAvailable(bool available) { m_available = available; }
    QString toolTip() const { return m_toolTip; }
    QIcon icon() const { return m_icon; }
    // How often the icon was put into the notification area.
    int showCount() const { return m_showCount; }

    void press(Qt::MouseButton button, QPoint pos = QPoint());
    void release(Qt::MouseButton button, QPoint pos = QPoint());
    void click(Qt::MouseButton button, QPoint pos = QPoint());       // press, release
    void doubleClick(Qt::MouseButton button, QPoint pos = QPoint()); // press, release, double, release
    void restartTrayHost() { Q_EMIT trayHostRestarted(); }

private:
    QIcon m_icon;
    QString m_toolTip;
    bool m_visible = false;
    bool m_available = true;
    int m_showCount = 0;
};
