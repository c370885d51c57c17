#include "app/handoverqueue.h"

#include "app/commandline.h"
#include "platform/core/ascii.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

HandOverQueue::HandOverQueue(QObject* parent) : QObject(parent) {}

void HandOverQueue::receive(const QByteArray& text)
{
    // A text of blanks does nothing (a connection that sent nothing gives one).
    if (ascii::trimmedBlanks(text).isEmpty())
        return;
    if (commandline::asksForHelp(text) &&
        (m_running || std::any_of(m_waiting.cbegin(), m_waiting.cend(), commandline::asksForHelp)))
        return;
    if (m_waiting.size() >= kMaxWaiting)
        return;
    m_waiting.append(text);
    runNext();
}

void HandOverQueue::start(Handler handler)
{
    m_handler = std::move(handler);
    QTimer::singleShot(0, this, [this] { runNext(); });
}

void HandOverQueue::runNext()
{
    if (!m_handler || m_running || m_waiting.isEmpty())
        return;
    m_running = true;
    // The rest once control is back in the event loop: the sender of this text is answered first.
    const auto next = qScopeGuard([this] {
        m_running = false;
        if (!m_waiting.isEmpty())
            QTimer::singleShot(0, this, [this] { runNext(); });
    });
    m_handler(m_waiting.takeFirst());
}
