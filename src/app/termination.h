#pragma once
// The signals that end the program from outside: SIGTERM (logout, shutdown), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal went away). Each becomes a Qt signal on the event loop, so that
// the program can end the way its Exit ends it instead of losing its settings and unsaved notes.

#include <QObject>

class QSocketNotifier;

class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    // Catches the three signals while the object lives; one object at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

Q_SIGNALS:
    // A second signal of the same kind, while the program is still ending, ends it at once.
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
