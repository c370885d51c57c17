/*
 * Drives the find dialog through simulated typing and clicks, and checks which notes it lists and
 * what a double click on a result does. Before each test a new notes folder is filled from a fixed
 * set of notes, a tree is built from those files, and the dialog gets that tree and a recorder of
 * the open requests. A search runs on through the event loop, so the tests wait for its finishing
 * signal before they read the result list. Expected lists are compared as whole sequences, which
 * checks the order and the absence of duplicates too.
 */
#include "app/dlg_find.h"

#include "apptestsupport.h"

#include "app/main_unit.h"
#include "app/noteoperations.h"
#include "app/notestree.h"
#include "store/misc.h"

#include "notewin/dyn_note.h"
#include "notewin/manager.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/scripteddialogs.h"
#include "platform/trayicon.h"

#include "support/testprogramfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Note
{
    QByteArray name;
    QByteArray category;
    // Raw bytes as they go into the note: CRLF line ends, one byte per accented letter, and RTF
    // source when rich is set.
    QByteArray body;
    bool rich = false;
    // The body of an encrypted note must never match. Both encrypted notes hold "needle" in their
    // bodies, but only their names may bring them into a result.
    bool encrypted = false;
};

// The notes of the fixture, each in its own file, in this order within the folder.
const QList<Note> kNotes = {
    {"Shopping", "Home", "buy milk\r\nand NOTE paper\r\n"},
    {"Ideas", "Work",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
     "\\f0\\fs20 a \\b bold\\b0  needle in\\par rich text\\par}",
     true},
    {"Secret needle", "Other", "1234 needle 5678\r\n", false, true},
    {"needle in the name", "Work", "nothing here\r\n"},
    {"Pads", "Home", "Notebook\r\nnote pad\r\n"},
    {"Cafe", "Other", "Caf\xe9 au lait, needle and needle\r\n"},
    {"Locked needle", "Home", "{\\rtf1 needle}", true, true},
};

} // namespace

// QObject has to be the first base class, as moc requires with multiple inheritance. The folder
// and the recorder used below come from the private fixture base.
class TestFind final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog.
    QTreeWidget m_tree;
    std::unique_ptr<TdlgFind> m_find;

    // Looks in the fixture's dialog unless another one is given; the helpers below pass their own
    // optional dialog through to here.
    template <typename T> T* part(const char* name, const TdlgFind* dialog = nullptr) const
    {
        return component<T>(dialog ? *dialog : *m_find, name);
    }

    // The index in kNotes padded to two digits, so index 3 gives 210101000003.note. The padding
    // makes the order of file names the same as the order of kNotes, on which the expected lists
    // rest.
    QString pathOf(int note) const
    {
        return m_folder->notesFolder() + QStringLiteral("2101010000%1.note").arg(note, 2, 10, QLatin1Char('0'));
    }

    void writeNote(int index, const Note& note)
    {
        TNoteRecord rec = firstRunNote();
        rec.Name = note.name;
        rec.Category = note.category;
        rec.RichText = note.rich;
        rec.Encrypted = note.encrypted;
        SetNoteBodyText(rec, note.body);
        WriteNoteFile(rec, pathOf(index));
    }

    void rebuild() { BuildNotesTree(*m_folder, &m_tree, nullptr, nullptr, {}); }

    // Types the text, sets the options and runs the search to its end; the names listed.
    QStringList find(const QString& text, bool caseSensitive = false, bool names = true, TdlgFind* dialog = nullptr)
    {
        part<QLineEdit>("eString", dialog)->setText(text);
        part<SchemeCheckBox>("cbCase", dialog)->setChecked(caseSensitive);
        part<SchemeCheckBox>("cbNames", dialog)->setChecked(names);
        QSignalSpy finished(dialog ? dialog : m_find.get(), &TdlgFind::searchFinished);
        QTest::mouseClick(part<SchemeButton>("bFind", dialog), Qt::LeftButton);
        // The spy exists before the click, but wait() counts only a signal emitted after it
        // begins, so the search has to end from the event loop and not inside the click. A timeout
        // only warns; the caller's comparison then fails on whatever is listed so far.
        if (!finished.wait(5000))
            qWarning("the search did not finish");
        return listed(dialog);
    }

    QStringList listed(const TdlgFind* dialog = nullptr) const
    {
        QStringList names;
        const auto* list = part<QListWidget>("lista", dialog);
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }

    // The row must exist. Item rectangles are in viewport coordinates, which is why the clicks go
    // to the viewport and not to the list itself.
    void doubleClickResult(int row, const TdlgFind* dialog = nullptr)
    {
        auto* list = part<QListWidget>("lista", dialog);
        list->setCurrentRow(row);
        const QRect rect = list->visualItemRect(list->item(row));
        // The second press of a double click on the item pressed first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

private Q_SLOTS:
    // Runs before every test function and every data row. The files must be on disk before the
    // tree is built from them, and the recorder is replaced so that no calls of an earlier test
    // remain.
    void init()
    {
        freshFolder();
        QDir().mkpath(m_folder->notesFolder());
        for (int i = 0; i < kNotes.size(); ++i)
            writeNote(i, kNotes[i]);
        rebuild();
        m_notes = RecordingNotes();
        m_find = std::make_unique<TdlgFind>(&m_tree, m_notes);
        m_find->showFind();
        QVERIFY(QTest::qWaitForWindowExposed(m_find.get()));
    }

    // Without this the next init() would rebuild the tree while the old dialog still pointed to
    // it.
    void cleanup() { m_find.reset(); }

    void blankTextDisablesFind()
    {
        auto* edit = part<QLineEdit>("eString");
        auto* find = part<SchemeButton>("bFind");
        QVERIFY(!find->isEnabled());
        QTest::keyClicks(edit, QStringLiteral("   "));
        QVERIFY(!find->isEnabled());
        QSignalSpy finished(m_find.get(), &TdlgFind::searchFinished);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!m_find->isSearching());
        // Gives a wrongly started search time to report itself; without the wait a count of zero
        // would prove little.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);

        // Enter with a text searches, and the key goes no further (the dialog stays open).
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("milk"));
        QVERIFY(find->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(finished.wait(5000));
        QCOMPARE(listed(), QStringList{QStringLiteral("Shopping")});
        QVERIFY(m_find->isVisible());
    }

    void searches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("names");
        QTest::addColumn<QStringList>("expected");
        // Tree order: Work, Home, Other, then the received category; notes by file name within each.
        QTest::newRow("names and texts, tree order, each once")
            << "needle" << false << true
            << QStringList{"Ideas", "needle in the name", "Locked needle", "Secret needle", "Cafe"};
        // "needle in the name" drops out because its body is only "nothing here", and the two
        // encrypted notes because nothing but their names could match.
        QTest::newRow("names excluded") << "needle" << false << false << QStringList{"Ideas", "Cafe"};
        QTest::newRow("case folded") << "note" << false << false << QStringList{"Shopping", "Pads"};
        QTest::newRow("case sensitive") << "note" << true << false << QStringList{"Pads"};
        QTest::newRow("case sensitive, capital") << "Note" << true << false << QStringList{"Pads"};
        // The text is not trimmed: "NOTE paper" and "note pad" both have the blank.
        QTest::newRow("a trailing blank must follow") << "note " << false << false << QStringList{"Shopping", "Pads"};
        // In "Notebook" a b follows "Note", and "note pad" differs in case, so nothing is left.
        QTest::newRow("a trailing blank must follow, in case") << "Note " << true << false << QStringList{};
        QTest::newRow("only a to z are folded") << QString::fromUtf8("CAFÉ") << false << false << QStringList{};
        QTest::newRow("the same accented letter") << QString::fromUtf8("café") << false << false << QStringList{"Cafe"};
        // In the source "\b0  needle" the first blank ends the control word and only the second is
        // text, which gives "bold needle".
        QTest::newRow("rich text by its words") << "bold needle" << false << false << QStringList{"Ideas"};
        QTest::newRow("not by its control words") << "fonttbl" << false << false << QStringList{};
        QTest::newRow("nor its font table") << "arial" << false << false << QStringList{};
        // The \par between "in" and "rich" becomes a line break, which a blank does not match.
        QTest::newRow("paragraphs are broken") << "in rich" << false << false << QStringList{};
        QTest::newRow("encrypted text never searched") << "1234" << false << true << QStringList{};
        QTest::newRow("nothing found") << "zebra" << false << true << QStringList{};
    }

    void searches()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, names);
        QFETCH(QStringList, expected);
        QCOMPARE(find(text, caseSensitive, names), expected);
    }

    void resultsKeepTheirNoteAfterARebuild()
    {
        QCOMPARE(find(QStringLiteral("milk")), QStringList{QStringLiteral("Shopping")});
        // A note that sorts first moves every index of the next build.
        TNoteRecord rec = firstRunNote();
        rec.Name = "First";
        rec.Category = "Home";
        WriteNoteFile(rec, m_folder->notesFolder() + QStringLiteral("20010100000000.note"));
        rebuild();
        // No new search was made, so row 0 still has to lead to the file of "Shopping", although
        // "First" now stands before it in Home.
        doubleClickResult(0);
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("open ") + pathOf(0)});
        // Hiding and showing keep the text, the options and the results.
        m_find->hide();
        m_find->showFind();
        QCOMPARE(part<QLineEdit>("eString")->text(), QStringLiteral("milk"));
        QCOMPARE(listed(), QStringList{QStringLiteral("Shopping")});
    }

    void aNoteGoneSinceTheSearchSaysSo()
    {
        InitNoteLists();
        // Real note windows in place of the recorder, because the error box comes from an actual
        // attempt to open the file.
        NoteWindows windows;
        TdlgFind find(&m_tree, windows);
        find.show();
        // The local dialog hides the method of the same name, hence this->.
        QCOMPARE(this->find(QStringLiteral("milk"), false, true, &find), QStringList{QStringLiteral("Shopping")});
        QFile::remove(pathOf(0));
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        doubleClickResult(0, &find);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].messageKind, MessageKind::Error);
        QVERIFY2(dialogs.shown()[0].text.startsWith(QStringLiteral("Cannot open file \"") + pathOf(0)),
                 qPrintable(dialogs.shown()[0].text));
        QVERIFY(OpenNotes.isEmpty());
        FinalizeNoteLists();
    }

    void anUnreadableNoteStopsTheSearch()
    {
        // Removed after the tree was built: the notes before it stay listed, none after it is read.
        QFile::remove(pathOf(3));
        ScriptedDialogs dialogs;
        dialogs.answer(MessageAnswer::Ok);
        // "Cafe" holds "needle" too and comes later in the tree, so its absence shows that the
        // search ended at the missing file.
        QCOMPARE(find(QStringLiteral("needle"), false, false), QStringList{QStringLiteral("Ideas")});
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.shown()[0].text.startsWith(QStringLiteral("Cannot open file \"") + pathOf(3)));
    }

    void aDoubleClickOpensTheNote()
    {
        QCOMPARE(find(QStringLiteral("needle"), false, false), (QStringList{"Ideas", "Cafe"}));
        // Row 1 is "Cafe", which has index 5 in kNotes.
        doubleClickResult(1);
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("open ") + pathOf(5)});
    }

    void theCloseButtonHides()
    {
        QTest::mouseClick(part<SchemeButton>("bClose"), Qt::LeftButton);
        QVERIFY(!m_find->isVisible());
    }

    void theMainWindowAndTheTrayShowIt()
    {
        // init() left the dialog visible; unless it is hidden before each way of showing it, the
        // checks would pass without any effect of the click or the action.
        m_find->hide();
        ScriptedDialogs dialogs;
        const std::unique_ptr<TfMain> mainWindow = newMainWindow();
        TfMain& main = *mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::mouseClick(component<SchemeButton>(main, "bFind"), Qt::LeftButton);
        QVERIFY(m_find->isVisible());
        m_find->hide();
        component<QAction>(main, "FindNotes1")->trigger();
        QVERIFY(m_find->isVisible());
    }
};

// Creates the QApplication before the test object, which needs it because the tree member is a
// widget.
QTEST_MAIN(TestFind)
#include "test_find.moc"
