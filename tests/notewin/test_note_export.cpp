/*
 * Drives ExportNoteFile from the save dialog to the bytes on disk. A test writes a note through
 * NoteWindowEnvironment, queues its dialog answers in ScriptedDialogs, then runs the export, which
 * meets those answers in the order queued, and at last compares the output folder with what it
 * expects. The forms are numbered 1 to 4 (note, RTF, HTML, text), and that number serves as dialog
 * filter, as data row and as index into the extension tables. Answers must be queued before the
 * export call, since its dialogs run inside it. The open() defined here, with the variables before
 * it, lets one test step in halfway through an export.
 */
#include "notewintestsupport.h"

#include "store/loadednote.h"

#include "notewin/noteexport.h"

#include "crypto/OrvikCrypt.h"
#include "platform/schemeflatbutton.h"
#include "platform/scripteddialogs.h"
#include "support/allocationfailure.h"
#include "support/filemode.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// What a test does at the moment the program creates a file whose name holds plantAt: set by
// the test, taken by the first such open.
std::atomic<bool> planting{false};
// A part of the path to look for, not a whole path. It and plant are plain pointers read once
// planting is true, so a test sets both first and raises the flag last; otherwise strstr would be
// given a null pointer.
const char* plantAt = nullptr;
void (*plant)() = nullptr;

} // namespace

// Every open of this test program passes here on its way to the system's, so that a test can act
// at one moment of an export that no dialog marks: between the writing of the converter's input
// and the conversion, when the page's temporary is made.
extern "C" int open(const char* path, int flags, ...)
{
    // Stays 0 for an open that creates nothing; the system's open ignores the extra argument then.
    int mode = 0;
    // The caller passes a mode just with these flags, and reading an argument that was not passed
    // is undefined. O_TMPFILE shares bits with O_DIRECTORY, so its whole mask is compared; a plain
    // bit test would also take the opening of a folder for a creation.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, int);
        va_end(args);
    }
    using Open = int (*)(const char*, int, ...);
    // RTLD_NEXT finds the definition that follows this one in the search order, the system's.
    // Calling open by name would come back here without end. The lookup is done once and kept.
    static const Open system = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    // The cheap tests come first, so paths are searched only while a test is waiting. The exchange
    // lets a single open win and lowers the flag before plant runs, so that files opened by plant
    // itself pass straight through.
    if ((flags & O_CREAT) != 0 && planting.load() && std::strstr(path, plantAt) && planting.exchange(false))
        plant();
    return system(path, flags, mode);
}

namespace {

// The start that an exported plain note is expected to have. The colour table opens with an empty
// entry, so black has index 1, the one that \cf1 selects in the expected texts further down.
const QByteArray kRtfHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 "
                            "Verdana;}}\r\n"
                            "{\\colortbl ;\\red0\\green0\\blue0;}\r\n";

} // namespace

// Qt Test calls the private slots in turn, with init and cleanup around each test and each data
// row; a slot whose name ends in _data supplies the rows of the test it is named after.
class TestNoteExport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Comes first because the output folder lies in this environment's temporary folder.
        m_env = std::make_unique<NoteWindowEnvironment>();
        m_boxes = std::make_unique<ScriptedDialogs>();
        m_out = m_env->folder() + QStringLiteral("out/");
        QVERIFY(QDir().mkpath(m_out));
    }
    void cleanup()
    {
        // Asked while the dialogs object still exists. It makes a queued answer that no dialog
        // took a failure, so a test that queues an overwrite answer also checks that the question
        // came.
        QVERIFY(m_boxes->allAnswered());
        // Taken down in the reverse order of init.
        m_boxes.reset();
        m_env.reset();
    }

    void colourEntryTakesTheThreeLowBytes();
    void lastFilterDecidesFormAndExtension_data();
    void lastFilterDecidesFormAndExtension();
    void plainNoteRtfEscapesAndEndsLinesWithPar();
    void emptyPlainNoteGivesTheBareTemplate();
    void richNoteGoesAsItsStoredSource();
    void encryptedNoteGoesAsItsDigits();
    void plainTextIsWrittenAsUtf8();
    void noteFormCopiesTheFileByteForByte();
    void noToOverwriteWritesNothing();
    void yesToOverwriteReplaces();
    void cancelWritesNothing();
    void dialogKeepsItsLastFileName();
    void unreadableNoteOrUnwritableTargetRaisesAndWritesNothing_data();
    void unreadableNoteOrUnwritableTargetRaisesAndWritesNothing();
    void htmlFormConvertsAndLeavesNoTemporary();
    void htmlConverterReadsTheInputItWasGivenNotWhatItsNameNowShows();
    void htmlPageReplacesTheOldOneOnlyWhenWritten_data();
    void htmlPageReplacesTheOldOneOnlyWhenWritten();
    void conversionThatRunsOutOfMemoryIsShownInTheErrorBox();
    void exportsTakeTheUmasksModeAndExistingFilesKeepTheirs_data();
    void exportsTakeTheUmasksModeAndExistingFilesKeepTheirs();
    void anotherUsersLinkInAStickyFolderIsNotFollowed_data();
    void anotherUsersLinkInAStickyFolderIsNotFollowed();
    void noteWindowExportButtonStartsAtNoteForm();
    void pandocReadsThePlainNoteRtf();

private:
    // Writes the lines as plain.note and returns its path; a second call within one test would
    // replace the first note. RichText is left as DefaultNote has it. The lambda may hold lines by
    // reference because writeNote runs it before returning.
    QString plainNote(const NoteBody& lines)
    {
        return m_env->writeNote(QStringLiteral("plain.note"), [&](TNoteRecord& rec) {
            rec.Name = "Plain";
            rec.Body = lines;
        });
    }
    // Hidden files are included so that a leftover with a leading dot would show up. Folders are
    // left out, and the names come sorted, which lets the tests compare whole lists.
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<NoteWindowEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_boxes;
    // Ends with a slash, so names are appended directly. It is apart from the notes folder, so a
    // listing shows what an export left and not the note itself.
    QString m_out;
};

void TestNoteExport::colourEntryTakesTheThreeLowBytes()
{
    QCOMPARE(ColorToRtfColor(0), QByteArray("\\red0\\green0\\blue0"));
    // The lowest byte is red: 0x40 gives 64, then 0x80 gives 128 for green and 0xFF gives 255 for
    // blue.
    QCOMPARE(ColorToRtfColor(0x00FF8040u), QByteArray("\\red64\\green128\\blue255"));
    // The same colour with the top byte set to 0x80, which must not change the result.
    QCOMPARE(ColorToRtfColor(0x80FF8040u), QByteArray("\\red64\\green128\\blue255"));
}

void TestNoteExport::lastFilterDecidesFormAndExtension_data()
{
    QTest::addColumn<int>("startFilter");
    QTest::addColumn<QString>("typed");
    // The filter chosen when the dialog closes. 0 leaves the one it opened with, which is why the
    // rows with 2 and 0 still end in .rtf.
    QTest::addColumn<int>("endFilter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("head");

    QTest::newRow("rtf switched to text") << 2 << "a.rtf" << 4 << "a.txt" << QByteArray("first\r\n");
    QTest::newRow("other extension under rtf") << 2 << "b.doc" << 0 << "b.rtf" << kRtfHead;
    QTest::newRow("no extension under rtf") << 2 << "c" << 0 << "c.rtf" << kRtfHead;
    // Just the last extension is exchanged: d.x.txt loses .txt and becomes d.x.rtf, not d.rtf.
    QTest::newRow("two dots keep the first") << 2 << "d.x.txt" << 0 << "d.x.rtf" << kRtfHead;
    // The head is empty because the test compares a note export with the whole note file instead.
    QTest::newRow("text switched to note") << 4 << "e.txt" << 1 << "e.note" << QByteArray();
}

void TestNoteExport::lastFilterDecidesFormAndExtension()
{
    QFETCH(int, startFilter);
    QFETCH(QString, typed);
    QFETCH(int, endFilter);
    QFETCH(QString, written);
    QFETCH(QByteArray, head);

    const QString note = plainNote({"first", "second"});
    m_boxes->answerFile(m_out + typed, endFilter);
    ExportNoteFile(note, startFilter);

    // The dialog has to open at the form that the caller asked for, whatever it is switched to
    // later.
    QCOMPARE(m_boxes->shown().first().filterIndex, startFilter);
    // A list of exactly one name also shows that nothing was written under the name as typed.
    QCOMPARE(filesIn(m_out), QStringList{written});
    const QByteArray data = readAll(m_out + written);
    if (written.endsWith(QLatin1String(".note")))
        QCOMPARE(data, readAll(note));
    else
        QVERIFY2(data.startsWith(head), data.constData());
}

void TestNoteExport::plainNoteRtfEscapesAndEndsLinesWithPar()
{
    const QString note = plainNote({"a\\b", "{x}", "z"});
    m_boxes->answerFile(m_out + QStringLiteral("p.rtf"));
    ExportNoteFile(note, noteexport::kRtfForm);
    // A backslash is doubled and braces get a backslash before them. The first two lines end in
    // \par, but the last, "z", has a bare line break, because the closing run of the template
    // brings its own \par.
    QCOMPARE(readAll(m_out + QStringLiteral("p.rtf")), kRtfHead +
                                                           "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs16 a\\\\b\\par\r\n"
                                                           "\\{x\\}\\par\r\n"
                                                           "z\r\n"
                                                           "\\cf0\\f1\\fs20\\par\r\n"
                                                           "}\r\n");
}

void TestNoteExport::emptyPlainNoteGivesTheBareTemplate()
{
    const QString note = plainNote({});
    m_boxes->answerFile(m_out + QStringLiteral("e.rtf"));
    ExportNoteFile(note, noteexport::kRtfForm);
    // With no lines the closing run follows the opening one directly; even the line break that
    // follows a last line is absent.
    QCOMPARE(readAll(m_out + QStringLiteral("e.rtf")),
             kRtfHead + "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs16 \\cf0\\f1\\fs20\\par\r\n"
                        "}\r\n");
}

void TestNoteExport::richNoteGoesAsItsStoredSource()
{
    const NoteBody source{"{\\rtf1\\ansi {\\b bold}", "\\par}"};
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [&](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = source;
    });
    m_boxes->answerFile(m_out + QStringLiteral("r"), noteexport::kRtfForm);
    ExportNoteFile(note, noteexport::kRtfForm);
    // The text form of a rich note is its RTF source too, not the words a reader would see, so
    // both files must equal the joined body lines.
    m_boxes->answerFile(m_out + QStringLiteral("r"), noteexport::kTextForm);
    ExportNoteFile(note, noteexport::kTextForm);
    QCOMPARE(readAll(m_out + QStringLiteral("r.rtf")), JoinNoteLines(source));
    QCOMPARE(readAll(m_out + QStringLiteral("r.txt")), JoinNoteLines(source));
}

void TestNoteExport::encryptedNoteGoesAsItsDigits()
{
    // The password makes writeNote store the body encrypted. The exports below script no password
    // dialog, so they have to write the stored form as it is.
    const QString note = m_env->writeNote(
        QStringLiteral("locked.note"),
        [](TNoteRecord& rec) {
            rec.Encrypted = true;
            rec.Body = NoteBody{"secret text"};
        },
        "pw");
    // Read back from the file, since the exact digits are known only after the note was written.
    LoadedNote stored(note);
    QCOMPARE(stored->Body->size(), 1);
    const QByteArray digits = stored->Body->first();
    // Without this check the comparisons below would also pass for a note that had been stored
    // unencrypted.
    QVERIFY(!digits.contains("secret"));

    m_boxes->answerFile(m_out + QStringLiteral("l.txt"));
    ExportNoteFile(note, noteexport::kTextForm);
    QCOMPARE(readAll(m_out + QStringLiteral("l.txt")), digits + "\r\n");

    m_boxes->answerFile(m_out + QStringLiteral("l.rtf"));
    ExportNoteFile(note, noteexport::kRtfForm);
    QCOMPARE(readAll(m_out + QStringLiteral("l.rtf")),
             kRtfHead + "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs16 " + digits + "\r\n\\cf0\\f1\\fs20\\par\r\n}\r\n");
}

void TestNoteExport::plainTextIsWrittenAsUtf8()
{
    // The bytes are Windows-1252: 0xE9 is é, which becomes C3 A9, and 0x80 is the euro sign, which
    // becomes E2 82 AC. The second one tells this code page from Latin-1, where 0x80 is a control
    // character. A line holding just a no-break space has to survive as C2 A0.
    const QString note = plainNote({"caf\xe9 \x80", "\xa0"});
    m_boxes->answerFile(m_out + QStringLiteral("u.txt"));
    ExportNoteFile(note, noteexport::kTextForm);
    QCOMPARE(readAll(m_out + QStringLiteral("u.txt")), QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n\xc2\xa0\r\n"));
}

void TestNoteExport::noteFormCopiesTheFileByteForByte()
{
    const QString note = plainNote({"one", "two"});
    // Typed without an extension, so the copy must get .note from the form.
    m_boxes->answerFile(m_out + QStringLiteral("copy"));
    ExportNoteFile(note, noteexport::kNoteForm);
    QCOMPARE(readAll(m_out + QStringLiteral("copy.note")), readAll(note));
}

void TestNoteExport::noToOverwriteWritesNothing()
{
    const QString note = plainNote({"new"});
    writeAll(m_out + QStringLiteral("old.txt"), "old content");
    // The name is typed with .rtf but the filter ends at text, so the question has to be about
    // old.txt, the name that would really be written.
    m_boxes->answerFile(m_out + QStringLiteral("old.rtf"), noteexport::kTextForm);
    m_boxes->answer(MessageAnswer::No);
    ExportNoteFile(note, noteexport::kRtfForm);
    QCOMPARE(m_boxes->messageTexts(),
             QStringList{QStringLiteral("File ") + m_out + QStringLiteral("old.txt already exists. Overwrite?")});
    QCOMPARE(m_boxes->shown().last().buttons, MessageButtons::YesNo);
    QCOMPARE(readAll(m_out + QStringLiteral("old.txt")), QByteArray("old content"));

    m_boxes->answerFile(m_out + QStringLiteral("old.txt"));
    // Closing the question without choosing a button counts as No.
    m_boxes->answer(MessageAnswer::Closed);
    ExportNoteFile(note, noteexport::kTextForm);
    QCOMPARE(readAll(m_out + QStringLiteral("old.txt")), QByteArray("old content"));
    QCOMPARE(filesIn(m_out), QStringList{QStringLiteral("old.txt")});
}

void TestNoteExport::yesToOverwriteReplaces()
{
    const QString note = plainNote({"new"});
    // Longer than the export's five bytes, so that a file that was overwritten but not cut short
    // would show its old tail.
    writeAll(m_out + QStringLiteral("old.txt"), "old content that is longer");
    m_boxes->answerFile(m_out + QStringLiteral("old.txt"));
    m_boxes->answer(MessageAnswer::Yes);
    ExportNoteFile(note, noteexport::kTextForm);
    QCOMPARE(readAll(m_out + QStringLiteral("old.txt")), QByteArray("new\r\n"));
}

void TestNoteExport::cancelWritesNothing()
{
    const QString note = plainNote({"x"});
    m_boxes->cancelFile();
    ExportNoteFile(note, noteexport::kRtfForm);
    QVERIFY(filesIn(m_out).isEmpty());
}

void TestNoteExport::dialogKeepsItsLastFileName()
{
    const QString note = plainNote({"x"});
    m_boxes->answerFile(m_out + QStringLiteral("first.rtf"));
    ExportNoteFile(note, noteexport::kRtfForm);
    m_boxes->cancelFile();
    ExportNoteFile(note, noteexport::kTextForm);
    // The cancelled second dialog opens with the name of the first export, folder and .rtf
    // included, although it was asked for the text form. The name therefore outlives a single
    // ExportNoteFile call.
    QCOMPARE(m_boxes->shown().last().text, m_out + QStringLiteral("first.rtf"));
}

void TestNoteExport::unreadableNoteOrUnwritableTargetRaisesAndWritesNothing_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("noteMissing");
    QTest::addColumn<QString>("message");
    for (int form = 1; form <= 4; ++form) {
        QTest::addRow("missing note, form %d", form) << form << true << QStringLiteral("Cannot open file");
        QTest::addRow("target is a folder, form %d", form) << form << false << QStringLiteral("Cannot create file");
    }
}

void TestNoteExport::unreadableNoteOrUnwritableTargetRaisesAndWritesNothing()
{
    QFETCH(int, form);
    QFETCH(bool, noteMissing);
    QFETCH(QString, message);

    const QString note = noteMissing ? m_env->folder() + QStringLiteral("Notes/gone.note") : plainNote({"x"});
    // Indexed by form number; entry 0 is a filler, as forms start at 1.
    const QString extensions[] = {QString(), QStringLiteral(".note"), QStringLiteral(".rtf"), QStringLiteral(".htm"),
                                  QStringLiteral(".txt")};
    // A target that is a folder: the dialog's name with the form's extension names a folder.
    if (!noteMissing)
        QVERIFY(QDir().mkpath(m_out + QStringLiteral("target") + extensions[form]));
    m_boxes->answerFile(m_out + QStringLiteral("target"));
    // A folder is no file that would be overwritten: no question comes before the write's error.
    QStringList unscripted;
    // Collects a dialog that has no answer waiting instead of failing on the spot, so the check
    // below can name the unexpected question.
    m_boxes->setFailureHandler([&](const QString& dialog) { unscripted.append(dialog); });
    QString raised;
    try {
        ExportNoteFile(note, form);
    } catch (const std::exception& error) {
        raised = QString::fromUtf8(error.what());
    }
    QVERIFY2(unscripted.isEmpty(), qPrintable(unscripted.join(QLatin1Char('\n'))));
    QCOMPARE(m_boxes->shown().size(), 1); // the save dialog alone
    QVERIFY2(raised.startsWith(message), qPrintable(raised));
    QVERIFY2(raised.contains(noteMissing ? note : m_out + QStringLiteral("target")), qPrintable(raised));
    // For a folder the whole message is known, down to the system's reason, and it names the path
    // with the form's extension, not the name as typed.
    if (!noteMissing)
        QCOMPARE(raised, QStringLiteral("Cannot create file \"%1\". Is a directory")
                             .arg(m_out + QStringLiteral("target") + extensions[form]));
    // A conversion that fails leaves its RTF input beside the page it could not write.
    const bool conversionFailed = form == noteexport::kHtmlForm && !noteMissing;
    // The target folder is missing from this list because filesIn returns files alone. With a
    // missing note even the HTML form fails before it writes its input, so nothing is left.
    QCOMPARE(filesIn(m_out), conversionFailed ? QStringList{QStringLiteral("target.htm.TEMP")} : QStringList());
}

void TestNoteExport::htmlFormConvertsAndLeavesNoTemporary()
{
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = NoteBody{"{\\rtf1\\ansi {\\b bold} words\\par}"};
    });
    m_boxes->answerFile(m_out + QStringLiteral("page"));
    ExportNoteFile(note, noteexport::kHtmlForm);
    // After a successful conversion the RTF input, page.htm.TEMP, must be gone.
    QCOMPARE(filesIn(m_out), QStringList{QStringLiteral("page.htm")});
    const QByteArray page = readAll(m_out + QStringLiteral("page.htm"));
    QVERIFY2(page.startsWith("<HTML>\r\n"), page.constData());
    // The converter names the page after the file it read: the temporary one.
    QVERIFY2(page.contains(QFile::encodeName(m_out + QStringLiteral("page.htm.TEMP"))), page.constData());
    QVERIFY2(page.contains("<B>bold</B>"), page.constData());
    QVERIFY2(page.trimmed().endsWith("</HTML>"), page.constData());
}

// Someone who may write the folder (a group's project folder) puts a link under the converter's
// input name once the export wrote it: the page is still made from the note.
void TestNoteExport::htmlConverterReadsTheInputItWasGivenNotWhatItsNameNowShows()
{
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = NoteBody{"{\\rtf1\\ansi the note's own words\\par}"};
    });
    // Static because plant is a plain function pointer: the lambda can capture nothing and reaches
    // these by name.
    static QString input, planted;
    input = m_out + QStringLiteral("page.htm.TEMP");
    planted = m_env->folder() + QStringLiteral("planted.rtf");
    writeAll(planted, "{\\rtf1\\ansi planted words\\par}");
    // The start of the name of the page's temporary. The converter's input, page.htm.TEMP, does
    // not contain it, so creating that file does not set off the exchange too early.
    plantAt = "page.htm.~qly-";
    plant = [] {
        // Removing a name does not disturb a file already open, which stays readable through its
        // descriptor. The link then takes over the freed name.
        QFile::remove(input);
        QFile::link(planted, input);
    };
    // Raised last, after both pointers are set and the test's own files are written.
    planting = true;
    m_boxes->answerFile(m_out + QStringLiteral("page"), noteexport::kHtmlForm);
    ExportNoteFile(note, noteexport::kHtmlForm);
    QVERIFY(!planting); // the link was put there
    const QByteArray page = readAll(m_out + QStringLiteral("page.htm"));
    QVERIFY2(page.contains("the note's own words"), page.constData());
    QVERIFY2(!page.contains("planted"), page.constData());
    // The name of the input is cleaned up even though it is now a link.
    QCOMPARE(filesIn(m_out), QStringList{QStringLiteral("page.htm")});
}

void TestNoteExport::htmlPageReplacesTheOldOneOnlyWhenWritten_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("error");
    const QString writeError = QStringLiteral("Stream write error");
    const QString badEscape = QStringLiteral("is not a valid integer value");
    // A small page fails only when it is flushed at the end, a large one while it is written.
    QTest::newRow("small page, disk full") << 100 << QByteArray() << true << writeError;
    QTest::newRow("large page, disk full") << 20000 << QByteArray() << true << writeError;
    // The converter's own error comes once the page is finished; a page that then does not fit
    // gives its write error instead.
    QTest::newRow("bad escape, disk full") << 100 << QByteArray("\\'zz") << true << writeError;
    // With room on the disk the finished page does replace the old one, although the export still
    // raises the converter's error.
    QTest::newRow("bad escape, page written") << 100 << QByteArray("\\'zz") << false << badEscape;
}

void TestNoteExport::htmlPageReplacesTheOldOneOnlyWhenWritten()
{
    QFETCH(int, lines);
    QFETCH(QByteArray, end);
    QFETCH(bool, diskFull);
    QFETCH(QString, error);

    // Each line's "&" and "<" grow on the page, so that the page is larger than its RTF file.
    NoteBody body{"{\\rtf1\\ansi "};
    for (int i = 0; i < lines; ++i)
        body.append("a & b < c\\par");
    body.append(end + "}");
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [&](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = body;
    });
    const QString page = m_out + QStringLiteral("page.htm");
    const QByteArray oldPage = "<HTML><BODY>the page as it was</BODY></HTML>\r\n";
    writeAll(page, oldPage);

    m_boxes->answerFile(m_out + QStringLiteral("page"), noteexport::kHtmlForm);
    m_boxes->answer(MessageAnswer::Yes);
    QString raised;
    {
        // Room for the RTF file that the converter reads, not for the page.
        std::optional<FileSizeLimit> limit;
        // The allowance is the size of the joined RTF source plus 100 bytes, so the input fits and
        // the larger page runs into the limit. The optional ends with the block, before the
        // results are listed and read.
        if (diskFull)
            limit.emplace(JoinNoteLines(body).size() + 100);
        try {
            ExportNoteFile(note, noteexport::kHtmlForm);
        } catch (const std::exception& e) {
            raised = QString::fromUtf8(e.what());
        }
    }
    // The bad-escape message begins with the offending text, so just its end is compared.
    QVERIFY2(raised == error || raised.endsWith(error), qPrintable(raised));
    // The RTF file stays beside the page after a failed conversion; the page's temporary does not.
    QCOMPARE(filesIn(m_out), (QStringList{QStringLiteral("page.htm"), QStringLiteral("page.htm.TEMP")}));
    const QByteArray written = readAll(page);
    if (diskFull) {
        QCOMPARE(written, oldPage);
    } else {
        QVERIFY2(written.startsWith("<HTML>\r\n"), written.constData());
        QVERIFY2(written.endsWith("</BODY>\r\n</HTML>\r\n"), written.constData());
    }
}

void TestNoteExport::conversionThatRunsOutOfMemoryIsShownInTheErrorBox()
{
    // Tabs grow twelvefold on the page: the converter's pending text is the export's one large
    // allocation.
    QByteArray tabs = "{\\rtf1 ";
    // 250000 tabs of four characters make a source of about 1 MB. At 48 bytes each they need
    // 12,000,000 bytes on the page, above the 8 MiB (8,388,608 bytes) given to AllocationFailure
    // below, while the source stays far under it.
    for (int i = 0; i < 250000; ++i)
        tabs += "\\tab";
    tabs += "}";
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [&](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = NoteBody{tabs};
    });
    m_boxes->answerFile(m_out + QStringLiteral("page"), noteexport::kHtmlForm);
    m_boxes->answer(MessageAnswer::Ok);
    {
        // Lives for this one export; the export at the end of the test must be able to allocate
        // its whole page.
        const AllocationFailure failure(8 << 20);
        // As the export's menu item and button run it.
        showingErrors([&] { ExportNoteFile(note, noteexport::kHtmlForm); });
        // Makes sure that an allocation really was refused, so the error box is not credited to
        // something else.
        QVERIFY(failure.failed());
    }
    // The converter's error, as any conversion error: the page holds what was converted and is
    // finished, the RTF file stays beside it.
    QCOMPARE(m_boxes->messageTexts(), QStringList{QStringLiteral("Out of memory")});
    QCOMPARE(filesIn(m_out), (QStringList{QStringLiteral("page.htm"), QStringLiteral("page.htm.TEMP")}));
    const QByteArray page = readAll(m_out + QStringLiteral("page.htm"));
    QVERIFY(page.startsWith("<HTML>\r\n"));
    QVERIFY(page.endsWith("</BODY>\r\n</HTML>\r\n"));

    // The program goes on: the next export of the note writes its whole page.
    m_boxes->answerFile(m_out + QStringLiteral("again"), noteexport::kHtmlForm);
    ExportNoteFile(note, noteexport::kHtmlForm);
    // Twelve times the source, 12,000,000 bytes: a page cut off by the earlier failure would be
    // smaller.
    QVERIFY(readAll(m_out + QStringLiteral("again.htm")).size() > 250000 * 48);
}

void TestNoteExport::exportsTakeTheUmasksModeAndExistingFilesKeepTheirs_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("existingMode"); // -1: no file there before
    QTest::addColumn<int>("expected");
    for (int form = 1; form <= 4; ++form) {
        for (const int mask : {022, 077}) {
            // A new file gets 0666 less the mask: 0644 under 022 and 0600 under 077.
            QTest::addRow("form %d, umask %03o, new file", form, mask) << form << mask << -1 << (0666 & ~mask);
            // 0640 differs from both of those results, so a mode worked out afresh from the umask
            // would be noticed.
            QTest::addRow("form %d, umask %03o, existing file", form, mask) << form << mask << 0640 << 0640;
        }
    }
}

void TestNoteExport::exportsTakeTheUmasksModeAndExistingFilesKeepTheirs()
{
    QFETCH(int, form);
    QFETCH(int, mask);
    QFETCH(int, existingMode);
    QFETCH(int, expected);

    const UmaskScope umask(mode_t(mask & 0777));
    const QString note = m_env->writeNote(QStringLiteral("rich.note"), [](TNoteRecord& rec) {
        rec.RichText = true;
        rec.Body = NoteBody{"{\\rtf1\\ansi words\\par}"};
    });
    // The note store's own files stay the user's alone.
    QCOMPARE(fileMode(note), 0600u);
    const QString extensions[] = {QString(), QStringLiteral(".note"), QStringLiteral(".rtf"), QStringLiteral(".htm"),
                                  QStringLiteral(".txt")};
    const QString target = m_out + QStringLiteral("shared") + extensions[form];
    m_boxes->answerFile(m_out + QStringLiteral("shared"), form);
    if (existingMode >= 0) {
        writeAll(target, "old");
        // chmod is not subject to the umask, so the file has exactly the mode of the row whatever
        // writeAll created it with.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(existingMode)) == 0);
        m_boxes->answer(MessageAnswer::Yes);
    }
    ExportNoteFile(note, form);
    // Shows that the export did write; a file left untouched would keep its mode as well.
    QVERIFY(readAll(target) != "old");
    // Compared as octal text, so that a failure prints modes in their usual notation.
    QCOMPARE(QString::number(fileMode(target), 8), QString::number(expected, 8));
}

void TestNoteExport::anotherUsersLinkInAStickyFolderIsNotFollowed_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("dangling");
    for (int form = 1; form <= 4; ++form) {
        QTest::addRow("form %d, link to a file", form) << form << false;
        QTest::addRow("form %d, dangling link", form) << form << true;
    }
}

// Another local user makes /tmp/diary.htm a link to the user's ~/.bashrc (or to a name there that
// does not exist yet): an export to /tmp/diary asks before it replaces the link's file, and then
// refuses as the system would, touching neither the link nor what it leads to.
void TestNoteExport::anotherUsersLinkInAStickyFolderIsNotFollowed()
{
    QFETCH(int, form);
    QFETCH(bool, dangling);
    // An ordinary user cannot give a file to another owner, so elsewhere the situation cannot be
    // set up.
    if (::geteuid() != 0)
        QSKIP("giving a link to another owner needs root");
    const QString note = plainNote({"the diary"});
    const QString shared = m_env->folder() + QStringLiteral("tmp/");
    QVERIFY(QDir().mkpath(shared));
    // Writable by everyone with the sticky bit set, as /tmp is; the system's rule about following
    // links depends on both.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    // Kept in the output folder, where the hidden-file listing at the end shows whether it was
    // created.
    const QString victim = m_out + QStringLiteral(".bashrc");
    if (!dangling)
        writeAll(victim, "the user's own file");
    const QString extensions[] = {QString(), QStringLiteral(".note"), QStringLiteral(".rtf"), QStringLiteral(".htm"),
                                  QStringLiteral(".txt")};
    const QString link = shared + QStringLiteral("diary") + extensions[form];
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    // lchown changes the link itself and not the file it leads to; the group -1 leaves the group
    // as it is.
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 12345, gid_t(-1)), 0);

    m_boxes->answerFile(shared + QStringLiteral("diary"), form);
    m_boxes->answer(MessageAnswer::Yes);
    QString raised;
    try {
        ExportNoteFile(note, form);
    } catch (const std::exception& error) {
        raised = QString::fromUtf8(error.what());
    }
    // The question comes for a dangling link too: the name is taken even though it leads nowhere.
    QCOMPARE(m_boxes->messageTexts(),
             QStringList{QStringLiteral("File ") + link + QStringLiteral(" already exists. Overwrite?")});
    QCOMPARE(raised,
             QStringLiteral("Cannot create file \"%1\". %2").arg(link, QString::fromLocal8Bit(std::strerror(EACCES))));
    QVERIFY(QFileInfo(link).isSymLink());
    // Following a dangling link for writing would have created this file.
    QCOMPARE(QFile::exists(victim), !dangling);
    if (!dangling)
        QCOMPARE(readAll(victim), QByteArray("the user's own file"));
    QCOMPARE(filesIn(m_out), dangling ? QStringList() : QStringList{QStringLiteral(".bashrc")});
}

void TestNoteExport::noteWindowExportButtonStartsAtNoteForm()
{
    const QString note = plainNote({"from the window"});
    OpenNoteWindow(note, QString(), true);
    // value(0) gives null for an empty list, so a window that did not open is reported by the
    // check below instead of crashing the test.
    TfNote* window = NoteWindowEnvironment::openWindows().value(0);
    QVERIFY(window);
    auto* button = window->findChild<SchemeFlatButton*>(QStringLiteral("bSave"));
    QVERIFY(button);

    m_boxes->answerFile(m_out + QStringLiteral("w"));
    // The click returns after the export has run, dialog included, so the file can be read at
    // once.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_boxes->shown().first().filterIndex, noteexport::kNoteForm);
    QCOMPARE(readAll(m_out + QStringLiteral("w.note")), readAll(note));

    // A failure reaches the error box instead of escaping the click.
    QVERIFY(QFile::remove(note));
    // The window is still open, but its note file is gone: the export reads from disk, so it
    // fails. The first export showed no message, which makes this error the first text in the
    // list.
    m_boxes->answerFile(m_out + QStringLiteral("again"));
    m_boxes->answer(MessageAnswer::Ok);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_boxes->messageTexts().value(0).startsWith(QStringLiteral("Cannot open file \"") + note));
}

void TestNoteExport::pandocReadsThePlainNoteRtf()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed");
    // The escaped characters and the byte 0xE9 have to come through a reader independent of the
    // program; the last must return as U+00E9.
    const QString note = plainNote({"Back\\slash {braced}", "second line", "caf\xe9"});
    m_boxes->answerFile(m_out + QStringLiteral("read.rtf"));
    ExportNoteFile(note, noteexport::kRtfForm);

    QProcess process;
    process.start(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"),
                           m_out + QStringLiteral("read.rtf")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The template's font is a fixed-pitch one, which pandoc shows as indented code.
    QStringList lines;
    // Trimming takes off the code indentation, and blank lines are dropped, so the words are
    // compared and not pandoc's layout.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    QCOMPARE(lines, (QStringList{QStringLiteral("Back\\slash {braced}"), QStringLiteral("second line"),
                                 QStringLiteral("caf\u00e9")}));
}

// The class is declared in a .cpp file, so the moc output included after this line has to supply
// its meta-object, by which Qt Test finds the slots.
QTEST_MAIN(TestNoteExport)
#include "test_note_export.moc"
