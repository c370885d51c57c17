/*
 * Plays mouse presses, releases and clicks into the tray icon of a real main window and checks
 * what follows: a recorded note operation, the tray menu popping up, or window and icon changing
 * places. Most tests hide the window first, so that the icon is showing, and inject events through
 * the synthetic source behind it. Two kinds of note operations are plugged in: a recorder that
 * logs calls as text, and one that opens real note windows. Each test starts with a new folder,
 * new note lists and an empty recorder; files a test needs in the menus must be written before its
 * window is built.
 */
#include "app/main_unit.h"

#include "apptestsupport.h"

#include "app/notestree.h"
#include "store/misc.h"

#include "notewin/dyn_note.h"
#include "notewin/manager.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemetabset.h"
#include "platform/scripteddialogs.h"
#include "platform/trayicon.h"

#include "support/testprogramfolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

// What the left button does in one row of the test table; it is a column type there, so it also
// needs the metatype declaration below.
enum class Gesture
{
    Click,
    DoubleClick
};

// The note windows open at the moment, whatever opened them.
QList<TfNote*> noteWindows()
{
    // The list is taken anew on each call and follows Qt's order of top-level widgets, which is
    // not the order of opening. A caller that needs one certain window has to compare pointers.
    QList<TfNote*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* note = qobject_cast<TfNote*>(w))
            found.append(note);
    }
    return found;
}

} // namespace

// QTest stores column values in QVariant, so addColumn and QFETCH need this. It has to stand
// outside the unnamed namespace, because the macro specializes a template of Qt's at global scope.
Q_DECLARE_METATYPE(Gesture)

class TestTray final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    // The caller picks the operations: m_notes to read back what was asked for, or a NoteWindows
    // to get real windows. They are passed by reference, so tests declare them before the window,
    // which is then destroyed first.
    std::unique_ptr<TfMain> makeWindow(NoteOperations& notes) { return newMainWindow(notes); }

    // A hidden main window with its tray icon showing, as after Hide.
    std::unique_ptr<TfMain> makeHiddenWindow(NoteOperations& notes)
    {
        auto w = makeWindow(notes);
        w->show();
        // The signal is emitted directly, so hiding does not depend on the window being exposed or
        // on mouse coordinates.
        Q_EMIT component<SchemeButton>(*w, "bClose")->clicked();
        return w;
    }

    // The cast is unchecked: w must have been built with a SyntheticTrayEventSource behind its
    // tray icon.
    static SyntheticTrayEventSource& trayOf(TfMain& w)
    {
        return *static_cast<SyntheticTrayEventSource*>(component<TrayIcon>(w, "tray")->source());
    }

    // Writes a first-run note with another name and category, and returns its full path, which is
    // also what the recorder logs after "open ". The file name matters, since it decides the
    // note's place in NoteFiles.
    QString writeNote(const QString& fileName, const QByteArray& name, const QByteArray& category)
    {
        TNoteRecord rec = firstRunNote();
        rec.Name = name;
        rec.Category = category;
        QDir().mkpath(m_folder->notesFolder());
        const QString path = m_folder->notesFolder() + fileName;
        WriteNoteFile(rec, path);
        return path;
    }

    // Looks only at the menu's own items, not into submenus, so nested items take one call per
    // level. Null means that no item has exactly this text; tests use that to prove an item is
    // absent.
    static QAction* itemNamed(const QMenu* menu, const QString& text)
    {
        for (QAction* item : menu->actions()) {
            if (item->text() == text)
                return item;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        freshFolder();
        InitNoteLists();
        // Runs before every data row too, so calls logged by one row do not count in the next.
        m_notes = RecordingNotes();
    }

    void cleanup()
    {
        // Note windows are not owned by the test's locals and outlive its main window. They go
        // first, while the note lists still exist.
        qDeleteAll(noteWindows());
        FinalizeNoteLists();
    }

    // newNotes is the number of notes a gesture should create. A double-click has two releases:
    // without the double-click requirement each one runs the action, giving 2; with it the whole
    // gesture counts once, and a single click gives 0.
    void leftButtonNetEffect_data()
    {
        QTest::addColumn<bool>("doubleRequired");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("newNotes");
        QTest::newRow("double required, single click") << true << Gesture::Click << 0;
        QTest::newRow("double required, double-click") << true << Gesture::DoubleClick << 1;
        QTest::newRow("single click") << false << Gesture::Click << 1;
        QTest::newRow("double-click, once per release") << false << Gesture::DoubleClick << 2;
    }

    void leftButtonNetEffect()
    {
        QFETCH(bool, doubleRequired);
        QFETCH(Gesture, gesture);
        QFETCH(int, newNotes);
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);
        component<SchemeCheckBox>(*w, "cbDouble")->setChecked(doubleRequired);
        component<QComboBox>(*w, "cbLeftClick")->setCurrentIndex(TfMain::NewNoteAction);
        QSignalSpy popped(component<QMenu>(*w, "popTray"), &QMenu::aboutToShow);
        if (gesture == Gesture::Click)
            trayOf(*w).click(Qt::LeftButton);
        else
            trayOf(*w).doubleClick(Qt::LeftButton);
        // Builds a list of newNotes equal entries: 2 gives two "new []", 0 gives an empty list.
        // The empty brackets mean that no category was named.
        QCOMPARE(m_notes.calls, QStringList(newNotes, QStringLiteral("new []")));
        // The double-click's default item "Open Note" has no action of its own.
        QCOMPARE(popped.count(), 0);
        // Creating a note from the tray must not bring the main window back or take the icon away.
        QVERIFY(!w->isVisible());
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
    }

    void openProgramTakesTurnsWithTheTray()
    {
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);
        QVERIFY(!w->isVisible());
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
        // A tray host that comes back gets the visible icon again.
        const int shown = trayOf(*w).showCount();
        // The count is compared with its value just before, so shows made while the window was
        // being hidden do not matter.
        trayOf(*w).restartTrayHost();
        QCOMPARE(trayOf(*w).showCount(), shown + 1);
        // Page stack and tab set are separate controls, so both are set here. DefaultsPage differs
        // from the page "Open Quillory" goes to, which lets the test tell the two ways of opening
        // apart.
        component<QStackedWidget>(*w, "pcTabs")->setCurrentIndex(TfMain::DefaultsPage);
        component<SchemeTabSet>(*w, "tsTabs")->setSelectedIndex(TfMain::DefaultsPage);
        trayOf(*w).click(Qt::LeftButton); // Require Double-Click is ticked at first start
        QVERIFY(!w->isVisible());
        trayOf(*w).doubleClick(Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(),
                 int(TfMain::DefaultsPage)); // the page it showed last

        // "Open Quillory" shows the Settings page.
        Q_EMIT component<SchemeButton>(*w, "bClose")->clicked();
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
        component<QAction>(*w, "miOpen")->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::SettingsPage));
        QCOMPARE(component<SchemeTabSet>(*w, "tsTabs")->selectedIndex(), int(TfMain::SettingsPage));
        // With the window open the icon is hidden, and a returning tray host must not bring it
        // back.
        trayOf(*w).restartTrayHost();
        QVERIFY(!trayOf(*w).isVisible());
        QVERIFY(m_notes.calls.isEmpty());
    }

    void middleButtonAsPopupMenu()
    {
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);
        component<QComboBox>(*w, "cbMiddleClick")->setCurrentIndex(TfMain::PopupMenuAction);
        QSignalSpy popped(component<QMenu>(*w, "popTray"), &QMenu::aboutToShow);
        // Press and release are sent apart to show which of them acts: the action chosen in the
        // combo box runs on the release.
        trayOf(*w).press(Qt::MiddleButton);
        QCOMPARE(popped.count(), 0); // only the right button's press pops the menu up by itself
        trayOf(*w).release(Qt::MiddleButton);
        QCOMPARE(popped.count(), 1);
        QVERIFY(component<QMenu>(*w, "popTray")->isVisible());
        component<QMenu>(*w, "popTray")->hide();
        QVERIFY(m_notes.calls.isEmpty());
        QVERIFY(!w->isVisible());
    }

    void rightClickOpensTheMenuOnce()
    {
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);
        QSignalSpy popped(component<QMenu>(*w, "popTray"), &QMenu::aboutToShow);
        QCOMPARE(component<QComboBox>(*w, "cbRightClick")->currentIndex(), int(TfMain::PopupMenuAction));
        trayOf(*w).press(Qt::RightButton);
        QCOMPARE(popped.count(), 1);
        QVERIFY(component<QMenu>(*w, "popTray")->isVisible());
        // The menu from the press is still open, so the release, whose action is also "Popup
        // Menu", must not pop it up a second time.
        trayOf(*w).release(Qt::RightButton);
        QCOMPARE(popped.count(), 1);
        QVERIFY(component<QMenu>(*w, "popTray")->isVisible());
        component<QMenu>(*w, "popTray")->hide();

        // A release that picked an item has closed the menu: it does not come up again.
        trayOf(*w).press(Qt::RightButton);
        // Hiding the menu between press and release stands for the user picking an item. The count
        // rises to 2 from the press alone.
        component<QMenu>(*w, "popTray")->hide();
        trayOf(*w).release(Qt::RightButton);
        QCOMPARE(popped.count(), 2);
        QVERIFY(!component<QMenu>(*w, "popTray")->isVisible());

        // Another action for the right button runs on the release, besides the menu of the press.
        component<QComboBox>(*w, "cbRightClick")->setCurrentIndex(TfMain::NewNoteAction);
        trayOf(*w).click(Qt::RightButton);
        // The third popup comes from the press; the release adds the note. Both happen in one
        // click because the chosen action is not the menu itself.
        QCOMPARE(popped.count(), 3);
        QCOMPARE(m_notes.calls, QStringList{QStringLiteral("new []")});
        component<QMenu>(*w, "popTray")->hide();
        component<QComboBox>(*w, "cbRightClick")->setCurrentIndex(TfMain::OpenProgramAction);
        trayOf(*w).click(Qt::RightButton);
        QVERIFY(w->isVisible());
        QVERIFY(!component<TrayIcon>(*w, "tray")->isVisible());
        component<QMenu>(*w, "popTray")->hide();

        // The middle button's "Popup Menu" is not taken for the right press's menu.
        component<QComboBox>(*w, "cbRightClick")->setCurrentIndex(TfMain::PopupMenuAction);
        component<QComboBox>(*w, "cbMiddleClick")->setCurrentIndex(TfMain::PopupMenuAction);
        // This press has no release, so whatever the window remembers about the right button's
        // menu is still pending when the middle button is clicked.
        trayOf(*w).press(Qt::RightButton);
        component<QMenu>(*w, "popTray")->hide();
        trayOf(*w).click(Qt::MiddleButton);
        // The popups so far: 1 for the first click, 2 for the press whose menu was hidden, 3 and 4
        // for the clicks with other actions, 5 for the lone press, 6 for the middle button's
        // release.
        QCOMPARE(popped.count(), 6);
        component<QMenu>(*w, "popTray")->hide();
    }

    void aComboBoxWithoutSelectionDoesNothing()
    {
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);
        // With the requirement off, both releases of the double-click below reach the action
        // lookup.
        component<SchemeCheckBox>(*w, "cbDouble")->setChecked(false);
        QComboBox* const boxes[] = {component<QComboBox>(*w, "cbLeftClick"), component<QComboBox>(*w, "cbMiddleClick"),
                                    component<QComboBox>(*w, "cbRightClick")};
        for (QComboBox* box : boxes)
            box->setCurrentIndex(-1);
        QSignalSpy popped(component<QMenu>(*w, "popTray"), &QMenu::aboutToShow);
        trayOf(*w).doubleClick(Qt::LeftButton);
        trayOf(*w).click(Qt::MiddleButton);
        trayOf(*w).click(Qt::RightButton);
        QCOMPARE(popped.count(), 1); // the right press's own menu
        component<QMenu>(*w, "popTray")->hide();
        QVERIFY(m_notes.calls.isEmpty());
        QVERIFY(!w->isVisible());
        QVERIFY(component<TrayIcon>(*w, "tray")->isVisible());
        // Called directly with numbers that stand for no action, including the -1 of an empty
        // combo box. None of them may pop up the menu, create a note or show a dialog.
        for (int action : {-1, 3, 255}) {
            w->DoTrayAction(action);
            QCOMPARE(popped.count(), 1);
        }
        QVERIFY(m_notes.calls.isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void trayMenuItems()
    {
        // Must exist before the window is built, since the tray's category items are made then.
        // The order in the file is the order in the tree: Work at 0, Home at 1.
        writeFile(QStringLiteral("categories.ini"), "Work\r\nHome\r\n");
        const QString plan = writeNote(QStringLiteral("21010100000002.note"), "Plan", "Work");
        ScriptedDialogs dialogs;
        auto w = makeHiddenWindow(m_notes);

        // "Open Note" is the default item, drawn bold, with its image; then the fixed items.
        QCOMPARE(component<QMenu>(*w, "popTray")->defaultAction(), component<QMenu>(*w, "miNote")->menuAction());
        QVERIFY(component<QMenu>(*w, "miNote")->menuAction()->font().bold());
        QCOMPARE(component<QMenu>(*w, "miNote")->title(), QStringLiteral("Open Note"));
        QVERIFY(!component<QMenu>(*w, "miNote")->icon().isNull());
        QVERIFY(!component<QMenu>(*w, "miNew")->icon().isNull());
        QVERIFY(!component<QAction>(*w, "miOpen")->icon().isNull());
        QStringList captions;
        for (QAction* item : component<QMenu>(*w, "popTray")->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("Open Note"), QStringLiteral("Create New Note in..."),
                                        QStringLiteral("Find Notes..."), QStringLiteral("Open Quillory"),
                                        QStringLiteral("Feedback..."), QStringLiteral("-"), QStringLiteral("Exit")}));

        // The pointer is used again after the tree-only build below, which works because that
        // build leaves the tray's menus alone.
        QAction* work = itemNamed(component<QMenu>(*w, "miNote"), QStringLiteral("Work"));
        QVERIFY(work && work->menu());
        itemNamed(work->menu(), QStringLiteral("Plan"))->trigger();
        component<QAction>(*w, "DefaultCategory1")->trigger();
        itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("Home"))->trigger();
        // The log keeps the order of the triggers. "Default Category" passes an empty category,
        // while a named item passes its caption.
        QCOMPARE(m_notes.calls,
                 (QStringList{QStringLiteral("open ") + plan, QStringLiteral("new []"), QStringLiteral("new [Home]")}));

        // Home renamed to House, then a tree-only build (as renaming a category makes): the tray's
        // items still show and give Home, and the note item still opens Plan though a note whose file
        // sorts first moved Plan's index in NoteFiles.
        writeFile(QStringLiteral("categories.ini"), "Work\r\nHouse\r\n");
        writeNote(QStringLiteral("21010100000001.note"), "Earlier", "Work");
        w->RebuildNotesTree(false);
        QCOMPARE(component<QTreeWidget>(*w, "tree")->topLevelItem(1)->text(0), QStringLiteral("House"));
        // Proves that the index really moved: "Earlier" now has index 0, which Plan had as the
        // only note. An item that kept the number instead of the file would open the wrong note.
        QCOMPARE(NoteFilePath(0), m_folder->notesFolder() + QStringLiteral("21010100000001.note"));
        QVERIFY(!itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("House")));
        m_notes.calls.clear();
        itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("Home"))->trigger();
        itemNamed(work->menu(), QStringLiteral("Plan"))->trigger();
        QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("new [Home]"), QStringLiteral("open ") + plan}));

        // A full build follows the tree again.
        w->RebuildNotesTree(true);
        // Items are looked up afresh from miNew, because a full build makes the tray's items anew.
        QVERIFY(itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("House")));
        QVERIFY(!itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("Home")));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void noteWindowsFromTheTray()
    {
        writeFile(QStringLiteral("categories.ini"), "Work\r\nHome\r\n");
        const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
        writeNote(QStringLiteral("21010100000002.note"), "List", "Home");
        ScriptedDialogs dialogs;
        NoteWindows notes;
        auto w = makeHiddenWindow(notes);
        // The main window registers itself as the services object that can be fetched globally.
        QCOMPARE(GetMainWindowServices(), static_cast<MainWindowServices*>(w.get()));

        QAction* planItem = itemNamed(itemNamed(component<QMenu>(*w, "miNote"), QStringLiteral("Work"))->menu(),
                                      QStringLiteral("Plan"));
        QAction* listItem = itemNamed(itemNamed(component<QMenu>(*w, "miNote"), QStringLiteral("Home"))->menu(),
                                      QStringLiteral("List"));
        planItem->trigger();
        QCOMPARE(noteWindows().size(), 1);
        TfNote* planWindow = noteWindows().front();
        QCOMPARE(planWindow->note().Name, QByteArray("Plan"));
        QVERIFY(QTest::qWaitForWindowActive(planWindow));
        listItem->trigger();
        QCOMPARE(noteWindows().size(), 2);
        // The order of the windows is not fixed, so the List window is found as the one of the two
        // that is not planWindow.
        QVERIFY(QTest::qWaitForWindowActive(noteWindows().constLast() == planWindow ? noteWindows().front()
                                                                                    : noteWindows().constLast()));
        QVERIFY(QApplication::activeWindow() != planWindow);

        // The open note's item brings its window to the front; no second window opens.
        planItem->trigger();
        QCOMPARE(noteWindows().size(), 2);
        QCOMPARE(OpenNotes.size(), 2);
        QVERIFY(QTest::qWaitForWindowActive(planWindow));
        // An entry begins with the note's canonical path and a comma. Including the comma makes
        // the whole path match, not just the start of a longer one.
        QVERIFY(OpenNotes.front().startsWith(QFileInfo(plan).canonicalFilePath() + ','));

        // "Create New Note in..." Home: a new note window of that category; the default category
        // (Other, not in the tree) for "Default Category".
        const QList<TfNote*> before = noteWindows();
        component<SchemeCheckBox>(*w, "cbName")->setChecked(false);
        itemNamed(component<QMenu>(*w, "miNew"), QStringLiteral("Home"))->trigger();
        component<QAction>(*w, "DefaultCategory1")->trigger();
        QCOMPARE(noteWindows().size(), 4);
        QList<QByteArray> categories;
        for (TfNote* note : noteWindows()) {
            if (!before.contains(note))
                categories.append(note->note().Category);
        }
        // Sorted because the windows come in no fixed order.
        std::sort(categories.begin(), categories.end());
        QCOMPARE(categories, (QList<QByteArray>{"Home", "Other"}));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void aNoteThatCannotBeOpenedShowsTheError()
    {
        const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
        ScriptedDialogs dialogs;
        NoteWindows notes;
        auto w = makeHiddenWindow(notes);
        // Removed after the menus were built, so the item still points to a file that is gone.
        QFile::remove(plan);
        // The answer has to be queued before the trigger, which shows the message while it runs.
        dialogs.answer(MessageAnswer::Ok);
        itemNamed(itemNamed(component<QMenu>(*w, "miNote"), QStringLiteral("Work"))->menu(), QStringLiteral("Plan"))
            ->trigger();
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].messageKind, MessageKind::Error);
        QVERIFY(noteWindows().isEmpty());
        // The failed opening leaves the item in the menu.
        QVERIFY(itemNamed(itemNamed(component<QMenu>(*w, "miNote"), QStringLiteral("Work"))->menu(),
                          QStringLiteral("Plan")));
    }

    void withoutATrayHostTheWindowShows()
    {
        writeFile(QStringLiteral("quillory.ini"), "[Settings]\r\nStartMinimized=1\r\n");
        auto source = std::make_unique<SyntheticTrayEventSource>();
        // Set before the source is moved into the window, whose constructor already decides
        // whether to start hidden.
        source->setTrayAvailable(false);
        ScriptedDialogs dialogs;
        // Start Minimized would leave nothing to click: the window shows as without it, and the log
        // says why.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no system tray.*Start Minimized")));
        // Built here by hand, since this test needs its own event source. The expected warning is
        // announced beforehand because it comes during construction; QTest fails the test if it
        // does not come.
        TfMain w(*m_folder, m_notes, QString(), std::move(source));
        QVERIFY(!w.startsHidden());
        QVERIFY(!component<TrayIcon>(w, "tray")->isVisible());
        // The setting stays ticked: the missing tray overrides its effect, not its value.
        QVERIFY(component<SchemeCheckBox>(w, "cbMinimized")->isChecked());
        w.show();

        // Hide still hides; a second start shows the window again.
        QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Hands over the argument as a second start of the program would.
        w.WMCopyData("/SHOW");
        QVERIFY(w.isVisible());
        QVERIFY(!component<TrayIcon>(w, "tray")->isVisible());
        QVERIFY(dialogs.shown().isEmpty());
    }

private:
    // Opening for writing empties an existing file, so a second call replaces the contents. The
    // return type must stay void, because a failing QVERIFY returns without a value; it leaves
    // this helper, and the calling test runs on although it is marked as failed.
    void writeFile(const QString& name, const QByteArray& data)
    {
        QFile f(m_folder->folder() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

QTEST_MAIN(TestTray)
#include "test_tray.moc"
