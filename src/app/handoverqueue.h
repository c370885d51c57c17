#pragma once
// The texts that later starts hand over, on their way to the main window. The instance takes them
// (and the server answers their senders) from the moment it listens, but carries them out only
// once its start-up is done, in the order they came and one at a time: a command that holds a box
// open lets the event loop run, and the hand-overs that come meanwhile wait for the box to close.

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class HandOverQueue final : public QObject
{
public:
    // Carries out one text; shows its own errors instead of throwing them.
    using Handler = std::function<void(const QByteArray& text)>;

    // Texts held while they cannot be carried out; more are dropped, so that a stuck sender
    // cannot fill the memory.
    static constexpr int kMaxWaiting = 64;

    explicit HandOverQueue(QObject* parent = nullptr);

    // One hand-over's text. Returns when it has been carried out, or at once when it has to wait or
    // is dropped. A help text is dropped while a command is being carried out (its box would open
    // inside the one showing, and a flood of them would stack boxes without end) and while another
    // help text waits.
    void receive(const QByteArray& text);

    // The start-up is done: what came meanwhile is carried out once the event loop runs, and what
    // comes later as it comes.
    void start(Handler handler);

    int waitingCount() const { return int(m_waiting.size()); }

private:
    void runNext();

    Handler m_handler;
    QList<QByteArray> m_waiting;
    bool m_running = false;
};
