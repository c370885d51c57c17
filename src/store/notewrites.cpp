#include "store/notewrites.h"

#include "store/misc.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct Job
{
    quint64 id = 0;
    QString path;
    QByteArray data;
    std::function<QByteArray()> make; // when set, makes data on the writing thread
};

struct Failure
{
    quint64 id = 0;
    QString message;
};

// Who is told of a failed write; kept on the queuing thread only.
struct Reporter
{
    QPointer<QObject> context;
    std::function<void(const QString&)> onFailure;
    std::function<void()> onSuccess;
};

class Writer final
{
public:
    // Stopping does not drop work: run returns once the queue is empty, so the join waits for the
    // remaining writes. The dispatcher is deleted after the join because run posts to it, and its
    // deletion discards reports still pending.
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        delete m_dispatcher;
    }

    void enqueue(const QString& path, QByteArray data, std::function<QByteArray()> make, QObject* context,
                 std::function<void(const QString&)> onFailure, std::function<void()> onSuccess)
    {
        if (!m_dispatcher)
            m_dispatcher = new QObject;
        const quint64 id = ++m_lastId;
        m_reporters[id] = Reporter{context, std::move(onFailure), std::move(onSuccess)};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(Job{id, path, std::move(data), std::move(make)});
            ++m_unfinished;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_started.store(true, std::memory_order_release);
        m_wake.notify_one();
    }

    void waitForAll()
    {
        // A program that has queued nothing returns here without taking the lock. A make function
        // must not call this: its own job still counts as unfinished, so the writing thread would
        // wait for itself.
        if (!m_started.load(std::memory_order_acquire))
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_unfinished == 0; });
    }

    // On the queuing thread: tells the failures and the successes that came in, and forgets the
    // writes that are done.
    void report()
    {
        std::deque<Failure> failures;
        std::deque<quint64> finished;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            failures.swap(m_failures);
            finished.swap(m_finished);
        }
        for (const quint64 id : finished) {
            auto it = m_reporters.find(id);
            if (it == m_reporters.end())
                continue;
            Reporter reporter = std::move(it->second);
            m_reporters.erase(it);
            bool failed = false;
            for (const Failure& failure : failures) {
                if (failure.id != id)
                    continue;
                failed = true;
                if (reporter.context && reporter.onFailure)
                    reporter.onFailure(failure.message);
            }
            if (!failed && reporter.context && reporter.onSuccess)
                reporter.onSuccess();
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // The lock is released while the data is made and written, so queuing another note
            // does not wait for the disk.
            lock.unlock();
            QString message;
            try {
                if (job.make)
                    job.data = job.make();
                WriteNoteFileData(job.path, job.data);
            } catch (const std::exception& error) {
                message = QString::fromUtf8(error.what());
            } catch (...) {
                message = QStringLiteral("Stream write error");
            }
            const quint64 id = job.id;
            // what make holds (a password, a copy of the note) goes before the write counts as done
            job = Job();
            lock.lock();
            if (!message.isEmpty())
                m_failures.push_back(Failure{id, message});
            // Failure and finished id are added under the same lock. report matches failures
            // against the ids it takes in the same swap, so a failure arriving apart from its id
            // would be lost.
            m_finished.push_back(id);
            --m_unfinished;
            m_done.notify_all();
            QMetaObject::invokeMethod(
                m_dispatcher, [this] { report(); }, Qt::QueuedConnection);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::deque<Failure> m_failures;
    std::deque<quint64> m_finished;
    int m_unfinished = 0;
    bool m_stopping = false;
    std::thread m_thread;
    std::atomic<bool> m_started{false};
    // The queuing thread's side.
    QObject* m_dispatcher = nullptr;
    quint64 m_lastId = 0;
    std::map<quint64, Reporter> m_reporters;
};

Writer& writer()
{
    static Writer instance;
    return instance;
}

} // namespace

void notewrites::writeLater(const QString& path, QByteArray data, QObject* context,
                            std::function<void(const QString&)> onFailure, std::function<void()> onSuccess)
{
    writer().enqueue(path, std::move(data), nullptr, context, std::move(onFailure), std::move(onSuccess));
}

void notewrites::writeLater(const QString& path, std::function<QByteArray()> make, QObject* context,
                            std::function<void(const QString&)> onFailure, std::function<void()> onSuccess)
{
    writer().enqueue(path, QByteArray(), std::move(make), context, std::move(onFailure), std::move(onSuccess));
}

void notewrites::waitForAll()
{
    writer().waitForAll();
}

// Must run on the queuing thread, since report uses the callbacks. A report posted earlier and
// delivered later finds both lists empty and does nothing.
void notewrites::finish()
{
    writer().waitForAll();
    writer().report();
}
