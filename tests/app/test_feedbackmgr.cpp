/*
 * Checks how the program finds a feedback library, calls its one entry point and frees it again.
 * Tests that need a library copy either a probe or one without the export into a fresh temporary
 * folder, then run RunFeedbackCommand or use the main window's button and tray item. The probe
 * writes the arguments it received to a log file named by an environment variable, and the test
 * compares that file with the bytes built by expectedCall. Environment and locale belong to the
 * whole process, so init and cleanup reset them, while isLoaded looks for a library left behind.
 */
#include "app/feedbackmgr.h"

#include "app/main_unit.h"
#include "apptestsupport.h"

#include "store/misc.h"

#include "platform/schemebutton.h"
#include "platform/scripteddialogs.h"
#include "platform/trayeventsource.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace {

// Both macros must expand to string literals, since QStringLiteral needs one at compile time;
// install copies the files they name.
const QString kProbe = QStringLiteral(FEEDBACK_PROBE);
const QString kNoExport = QStringLiteral(FEEDBACK_NOEXPORT);
const QString kMaker = QStringLiteral("https://maker.example/");
const QString kScript = QStringLiteral("https://maker.example/cgi-bin/feedback.cgi");

// The bytes of a font record as the library must see them.
QByteArray record(int32_t value, uint32_t color, const QByteArray& name, int32_t size)
{
    // The name takes 256 bytes from offset 8, a length byte and up to 255 characters, so the size
    // lands at 8 + 256 = 264 and the record ends at 268. The zero fill fixes the bytes after a
    // short name. Callers must keep the name within 255 bytes, or it would run into the size.
    QByteArray bytes(268, '\0');
    std::memcpy(bytes.data(), &value, 4);
    std::memcpy(bytes.data() + 4, &color, 4);
    bytes[8] = char(name.size());
    std::memcpy(bytes.data() + 9, name.constData(), size_t(name.size()));
    std::memcpy(bytes.data() + 264, &size, 4);
    return bytes;
}

QByteArray int32s(std::initializer_list<int32_t> values)
{
    QByteArray bytes;
    // Numbers go in with the machine's own byte order, four bytes each, as memcpy does in record.
    for (int32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
}

// What the probe library writes for the program's call on a day.
QByteArray expectedCall(const QByteArray& date, const QString& script)
{
    // The call starts with 16 bytes of integers, a one byte, two records of 268 bytes and a zero
    // byte. The length 9 takes in the NUL behind the eight letters of Quillory; date and script
    // need theirs added by hand, because joining byte arrays adds none.
    return int32s({0, 0, 400, 350}) + QByteArray(1, '\1') + record(20, 0xFFFFFF, "Verdana", 8) +
           record(0, 0x00FFFF, "Courier New", 9) + QByteArray(1, '\0') + QByteArray("Quillory", 9) + date + '\0' +
           script.toLatin1() + '\0';
}

// Whether the library at path is still loaded in this process.
bool isLoaded(const QString& path)
{
    // RTLD_NOLOAD never loads anything: it gives a handle only if the library is already in the
    // process. That handle counts as one more reference, so it must be closed again or the check
    // itself would keep the library loaded.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

class TestFeedback final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_log;

    // The slash at the end matters, because library() appends a bare file name and site() hands
    // the folder over in the same form.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString library() const { return folder() + QStringLiteral("feedbackmgr.so"); }
    FeedbackLibrarySite site() const { return {folder(), kMaker}; }

    void install(const QString& source)
    {
        // QFile::copy refuses to overwrite, so a library installed earlier in the same test has to
        // go first.
        QFile::remove(library());
        // A failed check returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY(QFile::copy(source, library()));
    }

    QString notFoundText() const
    {
        return QStringLiteral("feedbackmgr.so not found. Try re-installing the application,\r\nor re-download from ") +
               kMaker;
    }

private Q_SLOTS:
    void init()
    {
        // QTest runs init and cleanup around every test function and every data row, so no library
        // or log from one run can be seen by the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_log = m_dir->filePath(QStringLiteral("call.bin"));
        qputenv("FEEDBACK_PROBE_LOG", QFile::encodeName(m_log));
        // Tests that make the probe throw leave this variable set, and it would otherwise fail the
        // tests after them.
        qunsetenv("FEEDBACK_PROBE_THROW");
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C.UTF-8");
        m_dir.reset();
    }

    // The library gets the eleven values in order, the records byte for byte, the date with
    // slashes whatever the locale; it is freed after the call and its result comes back.
    void libraryReceivesTheCall()
    {
        // Both locales are switched because Qt's default and the C library's are separate
        // settings, and either could change the separators of a formatted date.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        install(kProbe);
        ScriptedDialogs dialogs;
        const std::optional<int32_t> result = RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31));
        QCOMPARE(result, std::optional<int32_t>(42));
        QCOMPARE(readAll(m_log), expectedCall("12/31/09", kScript));
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!isLoaded(library()));
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("new year's eve") << QDate(2009, 12, 31) << QByteArray("12/31/09");
        QTest::newRow("single digits") << QDate(2005, 3, 7) << QByteArray("03/07/05");
        QTest::newRow("a century's start") << QDate(2000, 1, 1) << QByteArray("01/01/00");
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QByteArray, text);
        // Hungarian writes the year first and uses dots, so a date formatted by the locale could
        // not match the expected month/day/year text.
        QLocale::setDefault(QLocale(QLocale::Hungarian));
        QCOMPARE(FeedbackDate(date), text);
    }

    void fontRecordName()
    {
        const TFeedbackFont cafe = MakeFeedbackFont(1, 2, QStringLiteral("Caf\u00e9"), 3);
        // The name must arrive as Latin-1: é is the single byte E9, which makes the length 4 and
        // fills offsets 9 to 12. All 268 bytes are compared, so the unused name bytes from 13 to
        // 263 must be zero too.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&cafe), 268), record(1, 2, "Caf\xe9", 3));
        // 300 characters do not fit a one-byte length, so the name is cut to 255 and the length
        // byte says 255.
        const TFeedbackFont longName = MakeFeedbackFont(0, 0, QString(300, QLatin1Char('x')), 0);
        QCOMPARE(int(longName.Name[0]), 255);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(longName.Name + 1), 255), QByteArray(255, 'x'));
    }

    // Without the library: the first box and nothing else; once it is there, the command works.
    void missingLibrary()
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>());
        QCOMPARE(dialogs.messageTexts(), QStringList{notFoundText()});
        QCOMPARE(dialogs.shown().at(0).messageKind, MessageKind::Error);
        // No log means that no probe ran, from this folder or from anywhere else.
        QVERIFY(!QFile::exists(m_log));

        install(kProbe);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>(42));
        // Still one box, the one from the first attempt, so the second run succeeded silently.
        QCOMPARE(dialogs.shown().size(), 1);
    }

    // A library without the export: the second box, the library freed, so that the right one put
    // in its place is loaded the next time.
    void missingExport()
    {
        install(kNoExport);
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>());
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Function FeedbackManager() not found")});
        QCOMPARE(dialogs.shown().at(0).messageKind, MessageKind::Error);
        QVERIFY(!isLoaded(library()));

        install(kProbe);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>(42));
        QCOMPARE(readAll(m_log), expectedCall("12/31/09", kScript));
    }

    void failingCallFreesTheLibrary()
    {
        install(kProbe);
        qputenv("FEEDBACK_PROBE_THROW", "1");
        ScriptedDialogs dialogs;
        try {
            RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31));
            // Reached only if the command returns normally; QFAIL then leaves the test at once.
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("the feedback probe failed"));
        }
        QVERIFY(!isLoaded(library()));
        // RunFeedbackCommand passes the exception on without a box of its own; in
        // mainWindowCommands the same failure does end in one.
        QVERIFY(dialogs.shown().isEmpty());
    }

    // The main window's button and the tray's item both run the command with today's date and
    // the program's own addresses; a failure of the library reaches an error box.
    void mainWindowCommands()
    {
        install(kProbe);
        ProgramFolder programFolder(folder(), QStringLiteral("quillory"));
        MiscInitialization(programFolder);
        RecordingNotes notes;
        ScriptedDialogs dialogs;
        TfMain window(programFolder, notes, QString(), std::make_unique<SyntheticTrayEventSource>());
        const QByteArray expected =
            expectedCall(FeedbackDate(QDate::currentDate()), QString::fromLatin1(TfMain::FeedbackScriptAddress));
        QVERIFY(QString::fromLatin1(TfMain::FeedbackScriptAddress).endsWith(QStringLiteral("/cgi-bin/feedback.cgi")));

        QTest::mouseClick(component<SchemeButton>(window, "bFeedback"), Qt::LeftButton);
        QCOMPARE(readAll(m_log), expected);
        // Without removing the log, the next comparison could pass on what the button's call left
        // there, even if the tray item did nothing.
        QFile::remove(m_log);
        component<QAction>(window, "miFeedback")->trigger();
        QCOMPARE(readAll(m_log), expected);

        qputenv("FEEDBACK_PROBE_THROW", "1");
        // The answer has to be waiting before the trigger, because the box opens while the command
        // is still running.
        dialogs.answer(MessageAnswer::Ok);
        component<QAction>(window, "miFeedback")->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("the feedback probe failed")});

        QFile::remove(library());
        dialogs.answer(MessageAnswer::Ok);
        QTest::mouseClick(component<SchemeButton>(window, "bFeedback"), Qt::LeftButton);
        QCOMPARE(
            dialogs.messageTexts().last(),
            QStringLiteral("feedbackmgr.so not found. Try re-installing the application,\r\nor re-download from ") +
                QString::fromLatin1(TfMain::MakerWebAddress));
        MiscFinalization();
    }

    // Run with the library without the export on the system's search path (its own ctest entry).
    void systemSearchComesSecond()
    {
        // The dynamic loader reads this variable when the process starts, so the test cannot set
        // it for itself and has to be started with it.
        if (qEnvironmentVariableIsEmpty("LD_LIBRARY_PATH"))
            QSKIP("needs the library without the export on LD_LIBRARY_PATH");
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>());
        // The folder is still empty here, so the second box instead of the first proves that a
        // library was found by the system's search.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Function FeedbackManager() not found")});

        install(kProbe);
        QCOMPARE(RunFeedbackCommand(site(), kScript, QDate(2009, 12, 31)), std::optional<int32_t>(42));
        // The count stays at 1: with the probe in the folder, the library on the search path is no
        // longer used.
        QCOMPARE(dialogs.shown().size(), 1);
    }
};

QTEST_MAIN(TestFeedback)
#include "test_feedbackmgr.moc"
