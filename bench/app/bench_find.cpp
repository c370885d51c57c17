// Find over 10,000 notes (half of them rich, a few KB each) beside `grep -ril` over the same
// folder, in the same run: prints both times (median of several runs, files in the page cache)
// and their ratio. Usage: bench_find [notes] [runs]

#include "app/notesearch.h"
#include "store/misc.h"

#include "samplenote.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Adds whole lines until the size is reached, so the body ends on a line break and can run past
// approximateBytes by almost one line. The \xe9 is a single Latin-1 byte, not UTF-8.
QByteArray plainBody(int i, int approximateBytes)
{
    QByteArray body;
    int line = 0;
    while (body.size() < approximateBytes) {
        body += "Line " + QByteArray::number(line++) + " of note " + QByteArray::number(i) +
                ": the quick brown fox jumps over the lazy dog, caf\xe9 au lait.\r\n";
    }
    return body;
}

// Returns the candidates in the order the files were written, each pairing a note's name with its
// path, so the search gets its list ready-made while grep has to walk the folder.
QList<FindCandidate> makeNotes(const ProgramFolder& folder, int count)
{
    QDir().mkpath(folder.notesFolder());
    const QByteArray rich = sampleRichNote(3000);
    QList<FindCandidate> notes;
    for (int i = 0; i < count; ++i) {
        TNoteRecord rec = InitialDefaultNote();
        rec.Name = "Note " + QByteArray::number(i);
        rec.Category = "Work";
        rec.RichText = i % 2 == 1;
        // A rich body shares the sample's bytes until the insert below detaches it, so the key
        // never leaks into the sample used for later notes.
        QByteArray body = rec.RichText ? rich : plainBody(i, 3000);
        // One note in a hundred holds the key, in its text.
        if (i % 100 == 7)
            body.insert(body.size() / 2, rec.RichText ? QByteArray(" NeedLe ") : QByteArray(" needle "));
        SetNoteBodyText(rec, body);
        // Pads the number to eight digits, so note 7 becomes 00000007.note.
        const QString path = folder.notesFolder() + QStringLiteral("%1.note").arg(i, 8, 10, QLatin1Char('0'));
        WriteNoteFile(rec, path);
        notes.append({QString::fromLatin1(rec.Name), path});
    }
    return notes;
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty. For an
// even count it takes the upper of the two middle values: with 4 values, index 2.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    // Deletes the folder and the notes in it when main returns, so it has to outlive both
    // searches.
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path(), QStringLiteral("quillory"));
    MiscInitialization(folder);
    const QList<FindCandidate> notes = makeNotes(folder, count);

    FindOptions options;
    options.text = QStringLiteral("needle");
    // Builds a new NoteSearch on each call, so no run continues from the progress of the one
    // before.
    auto find = [&] {
        NoteSearch search(options, notes);
        QList<int> found;
        while (search.step(1000, found)) {
        }
        return found.size();
    };
    // The time covers starting the process and collecting its output as well as the search. With
    // -l grep prints one path per line, so counting line breaks counts files; -i lets it match "
    // NeedLe " too.
    auto grep = [&] {
        QProcess process;
        process.start(QStringLiteral("grep"), {QStringLiteral("-ril"), QStringLiteral("needle"), folder.notesFolder()});
        process.waitForFinished(-1);
        return process.readAllStandardOutput().count('\n');
    };

    // Once each first, so both read from the page cache.
    const qsizetype foundByFind = find();
    // The printed counts come from these untimed calls; the timed runs below drop their results.
    const qsizetype foundByGrep = grep();
    QList<double> findTimes, grepTimes;
    // The two searches alternate, so a slow spell of the machine tends to touch both rather than
    // one.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        find();
        findTimes.append(clock.nsecsElapsed() / 1e6);
        clock.restart();
        grep();
        grepTimes.append(clock.nsecsElapsed() / 1e6);
    }
    const double findMs = median(findTimes);
    const double grepMs = median(grepTimes);
    std::printf("notes: %d (half rich), found by find: %lld, files listed by grep -ril: %lld\n", count,
                static_cast<long long>(foundByFind), static_cast<long long>(foundByGrep));
    std::printf("find: %.1f ms   grep -ril: %.1f ms   ratio find / grep: %.2f\n", findMs, grepMs, findMs / grepMs);
    MiscFinalization();
    return 0;
}
