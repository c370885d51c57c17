#include "app/handoverqueue.h"

#include "app/commandline.h"
#include "platform/core/ascii.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

HandOverQueue::HandOverQueue(QObject* parent) : QObject(parent) {}

bool HandOverQueue::receive(const QByteArray& text)
{
    // A text of blanks does nothing (a connection that sent nothing gives one).
    if (ascii::trimmedBlanks(text).isEmpty())
        return true;
    if (commandline::asksForHelp(text) &&
        (m_running || std::any_of(m_waiting.cbegin(), m_waiting.cend(), commandline::asksForHelp)))
        return true;
    if (m_waiting.size() >= kMaxWaiting)
        return false;
    m_waiting.append(text);
    scheduleNext();
    return true;
}

void HandOverQueue::start(Handler handler)
{
    m_handler = std::move(handler);
    scheduleNext();
}

void HandOverQueue::scheduleNext()
{
    // One pending call at a time, however many texts come in one go.
    if (!m_handler || m_running || m_scheduled || m_waiting.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        runNext();
    });
}

void HandOverQueue::runNext()
{
    if (!m_handler || m_running || m_waiting.isEmpty())
        return;
    m_running = true;
    // The rest once control is back in the event loop: the senders that wait are answered first.
    const auto next = qScopeGuard([this] {
        m_running = false;
        scheduleNext();
    });
    m_handler(m_waiting.takeFirst());
}
