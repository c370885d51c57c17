#include "storetestsupport.h"

#include "store/notewrites.h"

#include <QFile>
#include <QObject>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

class NoteWrites : public StoreTest
{
protected:
    // Big enough that writing it takes longer than a small write beside it.
    static QByteArray bulk(char fill) { return QByteArray(48 * 1024 * 1024, fill); }
};

TEST_F(NoteWrites, LaterWritesOfANoteLandAfterEarlierOnes)
{
    const QString path = notesFolder() + QStringLiteral("a.note");
    notewrites::writeLater(path, bulk('1'), nullptr, {});
    notewrites::writeLater(path, "second", nullptr, {});
    notewrites::waitForAll();
    EXPECT_EQ(readBytes(path), QByteArray("second"));

    // The store's own write waits for a queued one instead of being overtaken by it.
    const TNoteRecord rec = sampleRecord();
    notewrites::writeLater(path, bulk('2'), nullptr, {});
    WriteNoteFile(rec, path);
    EXPECT_EQ(readBytes(path), EncodeNoteFile(rec));
    notewrites::waitForAll();
    EXPECT_EQ(readBytes(path), EncodeNoteFile(rec));

    // And a read sees the queued content.
    TNoteRecord queued = sampleRecord();
    queued.Body = NoteBody{"queued", bulk('3')};
    notewrites::writeLater(path, EncodeNoteFile(queued), nullptr, {});
    TNoteRecord back;
    back.Body.emplace();
    ReadNoteFile(back, path);
    EXPECT_EQ(back.Body, queued.Body);
}

TEST_F(NoteWrites, FinishWaitsAndTellsFailuresOfLiveContextsOnly)
{
    const QString good = notesFolder() + QStringLiteral("good.note");
    // A file where the notes folder should be: its notes cannot be written.
    writeBytes(folder() + QStringLiteral("blocked"), "file");
    const QString bad = folder() + QStringLiteral("blocked/bad.note");

    QObject alive;
    auto gone = std::make_unique<QObject>();
    QStringList told;
    notewrites::writeLater(good, bulk('g'), &alive, [&](const QString& m) { told << QStringLiteral("good ") + m; });
    notewrites::writeLater(bad, "x", &alive, [&](const QString& m) { told << m; });
    notewrites::writeLater(bad, "y", gone.get(), [&](const QString& m) { told << QStringLiteral("gone ") + m; });
    gone.reset();
    notewrites::finish();

    EXPECT_EQ(readBytes(good).size(), bulk('g').size());
    EXPECT_EQ(told, QStringList{QStringLiteral("I/O error 3")});
    // Told once only.
    notewrites::finish();
    EXPECT_EQ(told.size(), 1);
}

TEST_F(NoteWrites, DataMadeOnTheWritingThreadComesAfterEarlierWrites)
{
    const QString path = notesFolder() + QStringLiteral("made.note");
    notewrites::writeLater(path, bulk('1'), nullptr, {});
    std::thread::id madeOn;
    QByteArray seenBefore;
    notewrites::writeLater(path,
                           [&] {
                               madeOn = std::this_thread::get_id();
                               seenBefore = readBytes(path).left(4);
                               return QByteArray("made");
                           },
                           nullptr, {});
    notewrites::waitForAll();
    EXPECT_EQ(readBytes(path), QByteArray("made"));
    EXPECT_EQ(seenBefore, QByteArray("1111"));
    EXPECT_NE(madeOn, std::this_thread::get_id());

    // What the maker throws is the write's failure; the file stays as it was.
    QObject context;
    QStringList told;
    notewrites::writeLater(
        path, []() -> QByteArray { throw std::runtime_error("cannot make it"); }, &context,
        [&](const QString& m) { told << m; });
    notewrites::finish();
    EXPECT_EQ(told, QStringList{QStringLiteral("cannot make it")});
    EXPECT_EQ(readBytes(path), QByteArray("made"));
}

} // namespace
