// Speed with generous bounds (five times the aim), so that a busy machine stays green; the benchmark
// in bench/rtf reports the real numbers.

#include "corpus.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "samplenote.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(RtfSpeed, ReadsAndWritesAMegabyteNoteQuickly)
{
    // The trace puts the file's name in a failure message, since both files share the same checks.
    for (const char* name : {"large/richedit_1m.rtf", "large/kjv_1m.rtf"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = corpus::read(QString::fromLatin1(name));
        // A short or empty input would meet the time limits without measuring anything, so its
        // size is asserted first.
        ASSERT_GT(bytes.size(), 900000);
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        ASSERT_TRUE(rtf::read(bytes, document));
        // restart() returns the milliseconds so far and starts again from zero, so the write time
        // leaves out the reading.
        const qint64 read = timer.restart();
        const QByteArray written = rtf::write(document);
        const qint64 write = timer.elapsed();
        EXPECT_GT(written.size(), 400000);
        EXPECT_LT(read, 500) << "aim: 100 ms";
        EXPECT_LT(write, 500) << "aim: 100 ms";
    }
}

TEST(RtfSpeed, PlainTextOfATenKilobyteNoteTakesWellUnderAMillisecond)
{
    const QByteArray note = sampleRichNote(10 * 1024);
    ASSERT_GE(note.size(), 10 * 1024);
    const QString text = rtf::plainText(note);
    ASSERT_TRUE(text.contains(QString::fromUtf8("call the café about the order, costs 12 € per item; important")));
    const int runs = 200;
    QElapsedTimer timer;
    timer.start();
    // The summed lengths are compared below, which keeps the results in use and would show a run
    // of another length.
    qsizetype total = 0;
    for (int i = 0; i < runs; ++i)
        total += rtf::plainText(note).size();
    // Nanoseconds over runs over 1e6 is milliseconds per note: 100,000,000 ns for 200 runs gives
    // 0.5.
    const double perNote = static_cast<double>(timer.nsecsElapsed()) / runs / 1e6;
    EXPECT_EQ(total, text.size() * runs);
    EXPECT_LT(perNote, 1.0) << "aim: well under 0.2 ms; took " << perNote << " ms";
}
