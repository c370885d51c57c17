#pragma once
// Note files written on a thread of their own, so that a window saving as the user types is not held
// up by the disk or by turning a large note into bytes: the bytes are handed in, or made on the
// writing thread by a function handed in, then written, flushed and renamed over the note file in the
// background, one write after the other in the order they were queued. The store's own reads and
// writes of note files wait for the queued writes first, so they never see or overtake an older one.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace notewrites {

// Queues data as the new content of the note file at path (as WriteNoteFile writes it: its folder
// made when missing, the file replaced atomically) and returns at once. When the write fails,
// onFailure gets the error's message on this thread, from its event loop (or from finish()); when it
// succeeds, onSuccess (when given) is called the same way. Neither when context is gone by then.
void writeLater(const QString& path, QByteArray data, QObject* context, std::function<void(const QString&)> onFailure,
                std::function<void()> onSuccess = {});
// The same with the data made by make on the writing thread, just before the write, after the
// writes queued earlier. What make throws fails the write as a failed write does.
void writeLater(const QString& path, std::function<QByteArray()> make, QObject* context,
                std::function<void(const QString&)> onFailure, std::function<void()> onSuccess = {});

// Until every queued write is on disk (or failed).
void waitForAll();

// waitForAll, then the failures not yet reported are reported at once: at program end, while the
// windows that queued them are still there.
void finish();

} // namespace notewrites
