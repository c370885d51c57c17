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

    // Texts held while they cannot be carried out; more are refused, so that a stuck sender
    // cannot fill the memory. Far more than a burst of second starts brings (a desktop opening a
    // few hundred notes at once), while a box keeps them waiting.
    static constexpr int kMaxWaiting = 1024;

    explicit HandOverQueue(QObject* parent = nullptr);

    // One hand-over's text: queued, to be carried out once control is back in the event loop, so
    // that its sender is answered at once also when the command waits for the user. True when the
    // text was taken; false when it was refused (the queue is full), and its sender is told so. A
    // help text is not queued while a command is being carried out (its box would open inside the
    // one showing, and a flood of them would stack boxes without end) or while another help text
    // waits: the help box that shows or comes is its answer.
    bool receive(const QByteArray& text);

    // The start-up is done: what came meanwhile is carried out once the event loop runs, and what
    // comes later as it comes.
    void start(Handler handler);

    int waitingCount() const { return int(m_waiting.size()); }

private:
    void scheduleNext();
    void runNext();

    Handler m_handler;
    QList<QByteArray> m_waiting;
    bool m_running = false;
    bool m_scheduled = false;
};
