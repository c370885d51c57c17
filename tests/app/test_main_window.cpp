#include "app/main_unit.h"

#include "apptestsupport.h"

#include "app/icons.h"

#include "app/commandline.h"
#include "app/notestree.h"
#include "app/termination.h"
#include "notewin/dyn_note.h"
#include "notewin/manager.h"
#include "store/misc.h"

#include "platform/core/nativepath.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemepanel.h"
#include "platform/schemetabset.h"
#include "platform/scripteddialogs.h"
#include "platform/trayicon.h"

#include "support/testprogramfolder.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

} // namespace

// Stands in for the browser. QDesktopServices calls a handler by its method name, so open() has to
// be a slot that takes a QUrl, and the object must outlive the registration.
class UrlCatcher final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class TestMainWindow final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    // The start-up runs in here and may itself show a message, so the ScriptedDialogs object, with
    // any answer the start-up needs, has to exist before this call.
    std::unique_ptr<TfMain> makeWindow(const QString& firstParameter = QString())
    {
        auto window = newMainWindow(firstParameter);
        return window;
    }

private Q_SLOTS:
    void init() { freshFolder(); }

    void firstStart()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Quillory"));
        QCOMPARE(component<SchemePanel>(*w, "pCaption")->caption(), QStringLiteral(" Quillory version 1.0"));
        QCOMPARE(component<SchemeButton>(*w, "bExit")->text(), QStringLiteral("Exit Quillory"));
        QCOMPARE(component<TrayIcon>(*w, "tray")->hint(), QStringLiteral("Quillory"));
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::AboutPage));
        QCOMPARE(component<SchemeTabSet>(*w, "tsTabs")->selectedIndex(), int(TfMain::AboutPage));
        // The menus' image list and the application's icon.
        QCOMPARE(icons::imageList().size() + 1, 15);
        QVERIFY(!component<QAction>(*w, "miOpen")->icon().isNull());
        QCOMPARE(component<QAction>(*w, "miOpen")->text(), QStringLiteral("Open Quillory"));
        // The tag is 1 on this start without a settings file and 0 in
        // startMinimizedNeedsASettingsFile(), where one exists. So the box is ticked here and the
        // window still does not start hidden.
        QCOMPARE(component<SchemeCheckBox>(*w, "cbMinimized")->tag(), 1);
        QVERIFY(component<SchemeCheckBox>(*w, "cbMinimized")->isChecked());
        QVERIFY(!w->startsHidden());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        QVERIFY(OpenWithOptions);
        // The tray's note menus: one item per category, the new-note menu after its two fixed items.
        QCOMPARE(component<QMenu>(*w, "miNote")->actions().size(), 4);
        // The note menu's four items are Work, Home, Other and the received category; the new-note
        // menu has its two fixed items and the three ordinary categories, which makes five.
        QCOMPARE(component<QMenu>(*w, "miNew")->actions().size(), 5);
        QCOMPARE(readAll(m_folder->categoriesFile()), QByteArray("Work\r\nHome\r\nOther\r\n"));
        // The file is checked in two pieces, which leaves the lines between them open, the font
        // name among them.
        const QByteArray settings = readAll(m_folder->settingsFile());
        QVERIFY2(settings.startsWith("[Settings]\r\nPromptForName=1\r\nStartMinimized=1\r\nLeftClick=0\r\n"
                                     "MiddleClick=1\r\nRightClick=2\r\nDoubleClick=1\r\nRegister=0\r\n"),
                 settings.constData());
        QVERIFY(settings.contains("FontSize=8\r\nFontColor=0\r\nWindowWidth=310\r\nWindowHeight=300\r\n"
                                  "OnTop=0\r\nToolbar=0\r\nRichText=0\r\nEncrypted=0\r\n"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void startMinimizedNeedsASettingsFile()
    {
        writeAll(m_folder->settingsFile(), "[Settings]\r\nStartMinimized=1\r\nLeftClick=7\r\n");
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        QVERIFY(w->startsHidden());
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
        QCOMPARE(component<SchemeCheckBox>(*w, "cbMinimized")->tag(), 0);
        QVERIFY(!component<SchemeCheckBox>(*w, "cbDouble")->isChecked()); // a missing key's default
        // A key missing from an existing file does not get the value a first start writes: the
        // colour is 0xFFFFFF here against 0 there, the toolbar is on against off, and the double
        // click box is clear although a first start writes DoubleClick=1.
        QCOMPARE(DefaultNote.FontColor, 0xFFFFFFu);
        QVERIFY(DefaultNote.Toolbar);
        // The 7 in the file is not kept; the start-up writes the setting back as -1.
        QVERIFY(readAll(m_folder->settingsFile()).contains("LeftClick=-1\r\n"));
    }

    void commandWords()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        dialogs.answer(MessageAnswer::Ok);
        w->WMCopyData("  /help ");
        QCOMPARE(dialogs.messageTexts(), QStringList{QString::fromLatin1(commandline::kHelpText)});
        QCOMPARE(dialogs.shown()[0].messageKind, MessageKind::Information);
        QCOMPARE(dialogs.shown()[0].buttons, MessageButtons::Ok);

        const QString folder = m_folder->folder() + QStringLiteral("My Notes");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/Mixed.note");
        writeAll(path, noteFileBytes());
        w->WMCopyData("/new ");
        w->WMCopyData("/HELPME");
        w->WMCopyData(QFile::encodeName(path) + ' ');
        w->WMCopyData(QFile::encodeName(path) + ' ' + QFile::encodeName(path) + ' ');
        QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("new []"), QStringLiteral("open ") + path}));
        QCOMPARE(dialogs.shown().size(), 1);

        w->hide();
        component<TrayIcon>(*w, "tray")->setVisible(true);
        w->WMCopyData("/SHOW");
        QVERIFY(w->isVisible());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
    }

    // A hand-over is taken whole: a note at a path of 300 characters opens from it as from the
    // first start's command line, and a word followed by more text is no word.
    void aHandOverTakesTheWholeText()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        QString folder = m_folder->folder();
        while (folder.size() < 280)
            folder += QStringLiteral("deep-folder/");
        QDir().mkpath(folder);
        const QString path = folder + QString(300 - folder.size() - 5, QLatin1Char('n')) + QStringLiteral(".note");
        QCOMPARE(path.size(), 300);
        writeAll(path, noteFileBytes());
        w->WMCopyData(commandline::handOverText({path}));
        w->HandleCommandLine(QFile::encodeName(path));
        QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("open ") + path, QStringLiteral("open ") + path}));
        w->hide();
        w->WMCopyData(QByteArray("/SHOW") + QByteArray(251, ' ') + "x");
        QVERIFY(!w->isVisible());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void theFirstParameterComesAfterTheFilesAreWritten()
    {
        ScriptedDialogs dialogs;
        bool written = false;
        // The callback runs at the moment the new note is asked for, so it records whether both
        // files exist then; checking after makeWindow() would not show the order.
        m_notes.onNew = [&] {
            written = QFile::exists(m_folder->settingsFile()) && QFile::exists(m_folder->categoriesFile());
        };
        auto w = makeWindow(QStringLiteral("/NEW"));
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("new []")});
        QVERIFY(written);
    }

    void hideAndExit()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(component<SchemeButton>(*w, "bClose"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::AboutPage));

        QSignalSpy closed(w.get(), &TfMain::closed);
        dialogs.answer(MessageAnswer::No);
        component<QAction>(*w, "miExit")->trigger();
        QCOMPARE(closed.count(), 0);
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Are you sure you want to exit Quillory?")});
        QCOMPARE(dialogs.shown()[0].buttons, MessageButtons::YesNo);

        QFile::remove(m_folder->settingsFile());
        dialogs.answer(MessageAnswer::Closed); // any answer but No goes on
        component<QAction>(*w, "miExit")->trigger();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toBool(), true); // everything saved
        QCOMPARE(m_notes.endSaves, 1);
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        QVERIFY(QFile::exists(m_folder->settingsFile()));
    }

    // A settings file that cannot be written (a read-only program folder) is reported at start,
    // where the start-up goes on after the box (the command line too), and once at Exit, where the
    // program ends all the same: staying would save nothing more.
    void aFailedSettingsWriteStopsNeitherTheStartUpNorTheEnd()
    {
        // A folder where the settings file belongs: every write fails, for root too.
        QDir().mkpath(m_folder->settingsFile());
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        qsizetype boxesBeforeTheCommand = -1;
        m_notes.onNew = [&] { boxesBeforeTheCommand = dialogs.shown().size(); };
        auto w = makeWindow(QStringLiteral("/NEW"));
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Unable to write to ") + m_folder->settingsFile()});
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("new []")});
        QCOMPARE(boxesBeforeTheCommand, qsizetype(1));
        w->show();
        QSignalSpy closed(w.get(), &TfMain::closed);
        dialogs.answer(MessageAnswer::Yes); // the exit question
        dialogs.answer(MessageAnswer::Ok);
        component<QAction>(*w, "miExit")->trigger();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w->isVisible());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        QCOMPARE(dialogs.messageTexts().size(), 3);
        QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Unable to write to ") + m_folder->settingsFile());
        // The program's exit status tells it.
        QCOMPARE(closed.at(0).at(0).toBool(), false);
    }

    // At the end the notes are written before the settings file's error box shows: the box waits for
    // the user, and the end of a session may kill the program meanwhile.
    void theNotesAreSavedBeforeTheSettingsErrorShows()
    {
        QDir().mkpath(m_folder->notesFolder());
        const QString path = m_folder->notesFolder() + QStringLiteral("21010100000001.note");
        writeAll(path, noteFileBytes());
        ScriptedDialogs dialogs;
        NoteWindows windows;
        m_notes.forwardTo = &windows;
        auto w = makeWindow(path);
        QCOMPARE(OpenNotes.size(), 1);
        const QString& entry = OpenNotes.constFirst();
        QPointer<TfNote> note = NoteWindowFromHandle(entry.mid(entry.lastIndexOf(QLatin1Char(',')) + 1).toULongLong());
        QVERIFY(note);
        QTest::keyClicks(note->sheetEditor(), QStringLiteral("BBB"));
        // The settings file cannot be written from now on.
        QFile::remove(m_folder->settingsFile());
        QDir().mkpath(m_folder->settingsFile());

        qsizetype boxesWhenSaved = -1;
        QByteArray onDisk;
        m_notes.onEndSaved = [&] {
            boxesWhenSaved = dialogs.shown().size();
            onDisk = readAll(path);
        };
        QSignalSpy closed(w.get(), &TfMain::closed);
        dialogs.answer(MessageAnswer::Yes); // the exit question
        dialogs.answer(MessageAnswer::Ok);
        component<QAction>(*w, "miExit")->trigger();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(boxesWhenSaved, qsizetype(1));
        QVERIFY2(onDisk.endsWith("BBBtext\r\n"), onDisk.right(20).constData());
        QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Unable to write to ") + m_folder->settingsFile());
        QCOMPARE(closed.at(0).at(0).toBool(), false);
        delete note;
    }

    void startUpErrorKeepsTheUsersSettings_data()
    {
        QTest::addColumn<QString>("unreadable");
        QTest::newRow("categories.ini") << QStringLiteral("categories.ini");
        QTest::newRow("a note file") << QStringLiteral("Notes/21010100000001.note");
    }

    // A file the start-up cannot read stops it in the tree build; the settings file must then keep
    // the user's values, at Exit too, instead of taking the form's.
    void startUpErrorKeepsTheUsersSettings()
    {
        QFETCH(QString, unreadable);
        const QString target = m_folder->folder() + unreadable;
        if (unreadable == QLatin1String("categories.ini")) {
            QDir().mkpath(target); // not readable as a file, for root too
        } else {
            if (geteuid() == 0)
                QSKIP("root reads files without read permission");
            QDir().mkpath(m_folder->notesFolder());
            writeAll(target, QByteArray(900, 'x'));
            QFile::setPermissions(target, QFileDevice::WriteOwner);
        }
        const QByteArray users = "[Settings]\r\nPromptForName=0\r\nStartMinimized=0\r\nLeftClick=2\r\n"
                                 "MiddleClick=0\r\nRightClick=1\r\nDoubleClick=0\r\nRegister=0\r\n\r\n"
                                 "[Defaults]\r\nNoteName=Home\r\nFontName=Arial\r\nFontSize=12\r\n"
                                 "FontColor=255\r\nWindowWidth=400\r\nWindowHeight=250\r\nOnTop=1\r\n"
                                 "Toolbar=1\r\nRichText=1\r\nEncrypted=0\r\n";
        writeAll(m_folder->settingsFile(), users);
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok); // the start-up error
        auto w = makeWindow();
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(readAll(m_folder->settingsFile()), users);

        QSignalSpy closed(w.get(), &TfMain::closed);
        dialogs.answer(MessageAnswer::Yes); // the exit question
        if (unreadable == QLatin1String("categories.ini"))
            dialogs.answer(MessageAnswer::Ok); // categories.ini cannot be written either
        component<QAction>(*w, "miExit")->trigger();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(readAll(m_folder->settingsFile()), users);
        // At the end the box names the file, and the exit status tells the failure.
        const bool categoriesUnwritable = unreadable == QLatin1String("categories.ini");
        if (categoriesUnwritable)
            QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Unable to write to ") + target);
        QCOMPARE(closed.at(0).at(0).toBool(), !categoriesUnwritable);
    }

    // A note path holding characters that Windows-1252 lacks reaches the note, from the first start's
    // command line and from a second start's hand-over.
    void notePathsKeepEveryCharacter()
    {
        const QString folder = m_folder->folder() + QStringLiteral("\u0417\u0430\u043c\u0435\u0442\u043a\u0438");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/\u03b1\u03b2\u03b3.note");
        writeAll(path, noteFileBytes());
        ScriptedDialogs dialogs;
        auto w = makeWindow(path);
        w->WMCopyData(commandline::handOverText({path}));
        QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("open ") + path, QStringLiteral("open ") + path}));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A note whose file name is not UTF-8 (written under a Windows-1252 locale) opens from the first
    // start's command line and from a second start's hand-over, read from that very file.
    void aNotePathThatIsNotUtf8NamesItsFile()
    {
        const QByteArray raw = QFile::encodeName(m_folder->folder()) + "caf\xe9.note";
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        // Qt's own listing cannot name the file to remove it.
        const auto removeRaw = qScopeGuard([raw] { ::unlink(raw.constData()); });
        const QByteArray bytes = noteFileBytes();
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        // As the program's entry decodes the command line.
        const QString path = nativepath::decode(raw);
        ScriptedDialogs dialogs;
        auto w = makeWindow(path);
        w->WMCopyData(commandline::handOverText({path}));
        QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("open ") + path, QStringLiteral("open ") + path}));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A file that cannot be a note, named at the first start or by a second start (the file
    // association's way too), is refused with an error box and no window opens on it; a file in
    // the notes folder opens whatever it holds.
    void aFileThatCannotBeANoteIsNotOpened()
    {
        const QString folder = m_folder->folder() + QStringLiteral("Documents");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/list.txt");
        const QByteArray list = "Milk\nEggs\nBread\nButter\nApples\nCoffee\n";
        writeAll(path, list);
        const QString refusal = QLatin1Char('"') + path + QStringLiteral("\" is not a note file.");
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        auto w = makeWindow(path);
        QCOMPARE(dialogs.messageTexts(), QStringList{refusal});
        QCOMPARE(dialogs.shown()[0].messageKind, MessageKind::Error);
        QCOMPARE(dialogs.shown()[0].buttons, MessageButtons::Ok);

        dialogs.answer(MessageAnswer::Ok);
        showingErrors([&] { w->WMCopyData(commandline::handOverText({path})); });
        QCOMPARE(dialogs.messageTexts(), (QStringList{refusal, refusal}));
        QVERIFY(m_notes.calls.isEmpty());
        QCOMPARE(readAll(path), list);

        const QString inside = m_folder->notesFolder() + QStringLiteral("list.txt");
        QDir().mkpath(m_folder->notesFolder());
        writeAll(inside, list);
        w->WMCopyData(commandline::handOverText({inside}));
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("open ") + inside});
        QCOMPARE(dialogs.shown().size(), 2);
    }

    // SIGTERM, SIGINT and SIGHUP reach the event loop, and end the program as Exit does, without
    // its question: the settings are written.
    void terminationSignalsEndTheProgramAsExitDoes()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        // Has to exist before the first raise(): without a handler the default action of these
        // signals ends the test process itself.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, w.get(), [&w] { w->EndProgram(); });
        QSignalSpy received(&termination, &TerminationSignals::received);
        QSignalSpy closed(w.get(), &TfMain::closed);
        // The file is removed in each round, so each signal has to write it anew. All three act on
        // the same window, and the count of closed is therefore only required to be at least one.
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            QFile::remove(m_folder->settingsFile());
            ::raise(signalNumber);
            // The signal is reported from the event loop and not inside raise(), so the test has
            // to wait. takeFirst() then empties the spy for the next round.
            QVERIFY(received.wait(2000));
            QCOMPARE(received.takeFirst().at(0).toInt(), signalNumber);
            QVERIFY(QFile::exists(m_folder->settingsFile()));
        }
        QVERIFY(closed.count() >= 1);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void theAboutLinkOpensTheMakersAddress()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        UrlCatcher catcher;
        // Catches https addresses before a browser is started, so this works only as long as
        // MakerWebAddress uses that scheme.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QVERIFY(component<QLabel>(*w, "lURL")->text().contains(QString::fromLatin1(TfMain::MakerWebAddress)));
        QVERIFY(!component<QLabel>(*w, "lURL")->toolTip().isEmpty());
        Q_EMIT component<QLabel>(*w, "lURL")->linkActivated(QString::fromLatin1(TfMain::MakerWebAddress));
        // Unregistered before the comparison, because a failing QCOMPARE returns at once and would
        // leave the handler pointing at a destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(TfMain::MakerWebAddress))});
    }

    void tabsSwitchPages()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TNoteRecord rec = firstRunNote();
        rec.Name = "Later";
        rec.Category = "Home";
        QDir().mkpath(m_folder->notesFolder());
        WriteNoteFile(rec, m_folder->notesFolder() + QStringLiteral("21010100000001.note"));

        const QPoint notesTab = component<SchemeTabSet>(*w, "tsTabs")->tabRect(TfMain::NotesPage).center();
        QTest::mouseClick(component<SchemeTabSet>(*w, "tsTabs"), Qt::LeftButton, {}, notesTab);
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::NotesPage));
        // Showing the Notes page rebuilt the tree.
        QCOMPARE(component<QTreeWidget>(*w, "tree")->topLevelItem(1)->childCount(), 1);
        QCOMPARE(component<QTreeWidget>(*w, "tree")->topLevelItem(1)->child(0)->text(0), QStringLiteral("Later"));

        QTest::mouseClick(component<SchemeTabSet>(*w, "tsTabs"), Qt::RightButton, {},
                          component<SchemeTabSet>(*w, "tsTabs")->tabRect(TfMain::SettingsPage).center());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(),
                 int(TfMain::NotesPage)); // only the left button selects
        QTest::mouseClick(component<SchemeTabSet>(*w, "tsTabs"), Qt::LeftButton, {},
                          component<SchemeTabSet>(*w, "tsTabs")->tabRect(TfMain::DefaultsPage).center());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::DefaultsPage));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
