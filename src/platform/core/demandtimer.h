#pragma once
// A repeating timer that ticks only while its owner has something to do. Started, it runs until
// stopped, like a QTimer; but its owner may put it to sleep when nothing can be due and wake it when
// something may be: asleep it costs the program no wakeup at all, and it ticks again one interval
// after being woken.

#include <QObject>
#include <QTimer>

class DemandTimer final : public QObject
{
    Q_OBJECT
public:
    explicit DemandTimer(QObject* parent = nullptr);

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    int interval() const { return m_timer.interval(); }

    // Running and awake: the next tick comes one interval from now.
    void start();
    void stop();
    // Running, whether awake or asleep.
    bool isActive() const { return m_running; }
    bool isAwake() const { return m_timer.isActive(); }

    // No ticks until woken; a stopped timer stays stopped.
    void sleep() { m_timer.stop(); }
    // Ticks again, the next tick one interval from now; an awake timer keeps its rhythm.
    void wake();

Q_SIGNALS:
    void timeout();

private:
    QTimer m_timer;
    bool m_running = false;
};
