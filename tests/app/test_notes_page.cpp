#include "app/main_unit.h"

#include "apptestsupport.h"

#include "app/notestree.h"
#include "notewin/dlg_category.h"
#include "notewin/dyn_note.h"
#include "platform/core/codepage.h"
#include "platform/schemebutton.h"
#include "platform/scripteddialogs.h"
#include "platform/trayeventsource.h"
#include "store/loadednote.h"
#include "store/misc.h"
#include "support/filesizelimit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Answers the next import dialog: the file name typed, the category picked (none: no selection),
// then OK.
void answerImportDialog(const QString& file, const QString& category, QString* preselected = nullptr)
{
    // A zero timer fires once an event loop runs, here the dialog's own modal loop, so this must
    // be called before the action that opens the dialog. The strings are captured by value because
    // this function has returned by then; preselected is a bare pointer, and its target must
    // outlive the dialog.
    QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY2(dialog && dialog->objectName() == QLatin1String("dlgImport"), "no import dialog showed");
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("cbCategory"));
        // Read before the selection is changed below, so the caller sees what the dialog itself
        // had picked.
        if (preselected)
            *preselected = box->currentText();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("eFile"));
        edit->setFocus();
        QTest::keyClicks(edit, file);
        // Index -1 clears the selection. findText() also gives -1 for a name the box does not
        // hold, so a category passed here has to be one of its entries.
        box->setCurrentIndex(category.isEmpty() ? -1 : box->findText(category));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("bOK")), Qt::LeftButton);
    });
}

// Answers the next change-category dialog: picks the category of that name (none: Cancel).
void answerCategoryDialog(const QString& category)
{
    // Deferred into the dialog's modal loop in the same way as the import answer. A failed check
    // leaves only this lambda; the test function itself goes on.
    QTimer::singleShot(0, [category] {
        auto* dialog = qobject_cast<TdlgCategory*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no category dialog showed");
        // Cancel has to return here, as an empty name would find no entry in the list below.
        if (category.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* lista = dialog->findChild<QListWidget*>(QStringLiteral("lista"));
        QVERIFY(lista);
        // The exact match is case sensitive and covers the whole text, so "Work" finds neither
        // "work" nor "Work ".
        const QList<QListWidgetItem*> found = lista->findItems(category, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Selecting the entry makes it the dialog's category.
        lista->setCurrentItem(found.first());
        // The dialog hands out the category as Windows-1252 bytes, the form note records store, so
        // the name is converted before comparing.
        QCOMPARE(dialog->category(), cp1252::fromUnicode(category));
        dialog->accept();
    });
}

} // namespace

class TestNotesPage final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    // m_notes.forwardTo points here by default. Declared before the window, it is destroyed after
    // it.
    NoteWindows m_realNotes;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfMain> m_window;

    // Dereferences m_window, so this and the helpers built on it work only after startWindow().
    template <typename T> T* part(const char* name) const { return component<T>(*m_window, name); }
    QTreeWidget* tree() const { return part<QTreeWidget>("tree"); }

    // Writes a note straight to the Notes folder and returns its path. A non-empty password makes
    // the note encrypted. The body is derived from the name, "text of Plan" for "Plan", so later
    // checks can tell whether a file kept its own text.
    QString writeNote(const QString& fileName, const QByteArray& name, const QByteArray& category,
                      const QByteArray& password = QByteArray())
    {
        TNoteRecord rec;
        // Fields not set below keep the values of DefaultNote. The record is released by
        // FreeNoteRecord() after the write.
        InitNoteRecord(DefaultNote, rec);
        rec.Name = name;
        rec.Category = category;
        rec.Encrypted = !password.isEmpty();
        rec.Body = NoteBody{"text of " + name};
        // Joined without a separator, so NotesFolder() has to end in one.
        const QString path = NotesFolder() + fileName;
        WriteNoteFile(rec, path, password);
        FreeNoteRecord(rec);
        return path;
    }

    void startWindow()
    {
        m_window = newMainWindow();
        m_window->show();
        // Mouse positions and item rectangles mean something only once the window is on screen and
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        showNotesPage();
    }

    // What showing the Notes page does: a full build, then the menus follow the (empty) selection.
    void showNotesPage()
    {
        m_window->findChild<QStackedWidget*>()->setCurrentIndex(TfMain::NotesPage);
        m_window->RebuildNotesTree(true);
        m_window->UpdateTreeMenus();
    }

    // Finds a root by its exact text or, with a note name, the child below it; null if there is
    // none. A rebuild replaces the nodes, so the pointer must not be kept across one; the tests
    // look nodes up again instead.
    QTreeWidgetItem* node(const QString& category, const QString& note = QString()) const
    {
        for (int r = 0; r < tree()->topLevelItemCount(); ++r) {
            QTreeWidgetItem* root = tree()->topLevelItem(r);
            if (root->text(0) != category)
                continue;
            if (note.isEmpty())
                return root;
            for (int c = 0; c < root->childCount(); ++c) {
                if (root->child(c)->text(0) == note)
                    return root->child(c);
            }
        }
        return nullptr;
    }
    // The root names from top to bottom, so comparisons check the order as well as the names.
    QStringList roots() const
    {
        QStringList names;
        for (int r = 0; r < tree()->topLevelItemCount(); ++r)
            names.append(tree()->topLevelItem(r)->text(0));
        return names;
    }

    // A right click on the tree, on a node or (null) on empty space below the last one.
    QMenu* rightClick(QTreeWidgetItem* target)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
        // coordinates too.
        QWidget* viewport = tree()->viewport();
        // A note under a collapsed category has an empty rectangle, which would put the click in
        // the wrong place.
        tree()->expandAll();
        // Empty space is taken 3 pixels above the lower edge, so the tree has to be short enough
        // not to reach that far down.
        const QPoint pos = target ? tree()->visualItemRect(target).center() : QPoint(5, viewport->height() - 3);
        QTest::mousePress(viewport, Qt::RightButton, {}, pos);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, pos);
        QMenu* shown = nullptr;
        // The menus stay open after the click, so visibility tells which one it brought up. That
        // menu is hidden again, or the next call would find it still showing; null means neither
        // opened.
        for (QMenu* menu : {part<QMenu>("popCategory"), part<QMenu>("popNote")}) {
            if (menu->isVisible()) {
                shown = menu;
                menu->hide();
            }
        }
        return shown;
    }
    // Making a node current also selects it, and the selection is what the menu actions work on.
    void select(QTreeWidgetItem* target) { tree()->setCurrentItem(target); }
    // Fires the action without opening its menu, so whatever it needs must already be selected.
    void trigger(const char* item) { part<QAction>(item)->trigger(); }

private Q_SLOTS:
    void init()
    {
        // Named after the test function, not the data row: the rows of newCategory() share one
        // folder, and what an earlier row saved there is still present for the next.
        const QString folder = m_dir.filePath(QStringLiteral("program-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(folder + QStringLiteral("/Notes"));
        m_folder = std::make_unique<ProgramFolder>(folder, QStringLiteral("quillory"));
        MiscInitialization(*m_folder);
        InitNoteLists();
        // Assigning a fresh recorder empties the calls of the previous test and also resets
        // forwardTo, which is why that is set afterwards.
        m_notes = RecordingNotes();
        m_notes.forwardTo = &m_realNotes;
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // Note windows are top-level widgets of their own and would stay open into the next test.
        // The list is a copy, so deleting while walking it does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfNote*>(w))
                delete w;
        }
        m_window.reset();
        // An answer that was queued but not asked for fails the test, so queuing one also asserts
        // that its dialog appears.
        QVERIFY(m_dialogs->allAnswered());
        m_dialogs.reset();
        // Undoes the set-up of init() in reverse order, after the window that used it is gone.
        FinalizeNoteLists();
        MiscFinalization();
    }

    void rightClickOpensTheMenuOfWhatIsUnderThePointer();
    void newCategory_data();
    void newCategory();
    void deletingACategory();
    void renameMovesTheNotesAndClosesTheirWindowsUnsaved();
    void renameToAnotherCategoryMergesThem();
    void deleteNoteAsksAndRebuilds();
    void newNoteButtonPicksTheCategory();
    void doubleClickOpensTheNote();
    void exportItemsStartAtTheirForm();
    void changeCategoryOfAnEncryptedNoteKeepsItsBody();
    void importMakesANewNoteOfTheChosenCategory();
    void importWithoutACategoryKeepsTheFilesOwn();
    void importCreatesAMissingNotesFolder();
    void importRefusesAFileThatCannotBeANote();
    void importOnAFullDiskNamesTheTarget();
};

// Checks which menu a right click opens and which of its items are enabled for empty space, an
// ordinary category, the received category and the notes of both.
void TestNotesPage::rightClickOpensTheMenuOfWhatIsUnderThePointer()
{
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    // The name of the received category ends in a blank, which has to be there for the lookup by
    // exact text.
    writeNote(QStringLiteral("21010100000002.note"), "Gift", "[Received] ");
    startWindow();

    // With no category under the pointer the items that need one are disabled, while creating a
    // category and importing still work.
    QCOMPARE(rightClick(nullptr), part<QMenu>("popCategory"));
    QVERIFY(tree()->selectedItems().isEmpty());
    QVERIFY(part<QAction>("miSection")->isEnabled());
    QVERIFY(part<QAction>("ImportNote1")->isEnabled());
    QVERIFY(!part<QAction>("miDelete")->isEnabled());
    QVERIFY(!part<QAction>("miRename")->isEnabled());

    QCOMPARE(rightClick(node(QStringLiteral("Work"))), part<QMenu>("popCategory"));
    QVERIFY(part<QAction>("miDelete")->isEnabled());
    QVERIFY(part<QAction>("miRename")->isEnabled());

    // The received category is built in and can be neither deleted nor renamed.
    QCOMPARE(rightClick(node(QStringLiteral("[Received] "))), part<QMenu>("popCategory"));
    QVERIFY(!part<QAction>("miDelete")->isEnabled());
    QVERIFY(!part<QAction>("miRename")->isEnabled());

    QCOMPARE(rightClick(node(QStringLiteral("[Received] "), QStringLiteral("Gift"))), part<QMenu>("popNote"));
    // The right click also selects the note, so the menu's actions apply to it.
    QCOMPARE(tree()->selectedItems().value(0), node(QStringLiteral("[Received] "), QStringLiteral("Gift")));
    QVERIFY(!part<QAction>("miNoteCat")->isEnabled());
    // miRen is the item that deletes a note, as deleteNoteAsksAndRebuilds() shows; miRename
    // belongs to the category menu.
    QVERIFY(part<QAction>("miRen")->isEnabled());
    // A submenu is enabled or disabled through the action that stands for it in its parent menu.
    QVERIFY(part<QMenu>("miExport")->menuAction()->isEnabled());
    QVERIFY(part<QAction>("ImportNote2")->isEnabled());

    QCOMPARE(rightClick(node(QStringLiteral("Work"), QStringLiteral("Plan"))), part<QMenu>("popNote"));
    QVERIFY(part<QAction>("miNoteCat")->isEnabled());
}

// Qt Test runs newCategory() once for each row. In the columns added and error, an empty string
// means that no root appears or no message is shown.
void TestNotesPage::newCategory_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("error");
    QTest::newRow("blanks trimmed") << "  Trips  "
                                    << "Trips"
                                    << "";
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "";
    // Category names are compared with case, so "work" is a new category next to "Work".
    QTest::newRow("small letters beside Work") << "work"
                                               << "work"
                                               << "";
    QTest::newRow("the name of a category") << "Work"
                                            << ""
                                            << "Category name already exists";
    // Only category names count as taken; the note "Plan" below "Work" does not stand in the way.
    QTest::newRow("the name of a note") << "Plan"
                                        << "Plan"
                                        << "";
}

void TestNotesPage::newCategory()
{
    QFETCH(QString, typed);
    QFETCH(QString, added);
    QFETCH(QString, error);
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    startWindow();
    // Read from the tree rather than spelled out, since categories added by earlier rows may
    // already be listed.
    const QStringList before = roots();
    const QString received = QStringLiteral("[Received] ");
    QCOMPARE(before.last(), received);

    m_dialogs->answerInput(typed);
    // The message answer is queued only where an error is expected, because cleanup() fails on one
    // left over.
    if (!error.isEmpty())
        m_dialogs->answer(MessageAnswer::Ok);
    trigger("miSection");

    QCOMPARE(m_dialogs->shown().first().caption, QStringLiteral("New Category"));
    QCOMPARE(m_dialogs->shown().first().text, QStringLiteral("Name"));
    QCOMPARE(m_dialogs->messageTexts(), error.isEmpty() ? QStringList() : QStringList{error});
    // Until the next build the new root stands last, even after the received one: Work, Home,
    // Other, [Received], Trips.
    QCOMPARE(roots(), added.isEmpty() ? before : before + QStringList{added});
    // It reaches categories.ini at once, and so survives the next build (which lists the received
    // category last).
    showNotesPage();
    // The received root is taken off, the new name appended and the received root put back, giving
    // Work, Home, Other, Trips, [Received].
    QStringList rebuilt = before.mid(0, before.size() - 1);
    if (!added.isEmpty())
        rebuilt.append(added);
    QCOMPARE(roots(), rebuilt + QStringList{received});
}

// A category that holds notes is refused with a message; an empty one goes without a question, so
// no answer is queued for it.
void TestNotesPage::deletingACategory()
{
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    startWindow();

    select(node(QStringLiteral("Work")));
    m_dialogs->answer(MessageAnswer::Ok);
    trigger("miDelete");
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Cannot delete a non-empty category")});
    QVERIFY(node(QStringLiteral("Work")));

    select(node(QStringLiteral("Home")));
    trigger("miDelete");
    QVERIFY(!node(QStringLiteral("Home")));
    // The file is rewritten at once. It lists one category per line with CR LF and leaves out the
    // received one.
    QCOMPARE(readAll(m_folder->categoriesFile()), QByteArray("Work\r\nOther\r\n"));
    showNotesPage();
    QVERIFY(!node(QStringLiteral("Home")));
}

// Renaming rewrites the category in both note files and closes their windows, and text typed but
// not saved must not reach the files.
void TestNotesPage::renameMovesTheNotesAndClosesTheirWindowsUnsaved()
{
    const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    const QString list = writeNote(QStringLiteral("21010100000002.note"), "List", "Work");
    startWindow();
    // Opened on the real windows directly, so m_notes records nothing for it.
    m_realNotes.openNoteWindow(plan);
    TfNote* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        window = window ? window : qobject_cast<TfNote*>(w);
    QVERIFY(window);
    auto* memo = window->findChild<QPlainTextEdit*>();
    QVERIFY(memo);
    memo->setPlainText(QStringLiteral("typed, never saved"));

    select(node(QStringLiteral("Work")));
    // The blanks around the name are trimmed, so the notes end up in "Jobs".
    m_dialogs->answerInput(QStringLiteral(" Jobs "));
    trigger("miRename");
    QCOMPARE(m_dialogs->shown().first().caption, QStringLiteral("Rename Category"));
    QCOMPARE(m_dialogs->shown().first().preset, QStringLiteral("Work"));
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are not handled by the plain call above when no event loop is running, so
    // they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Both notes get a close request, although only the first has a window.
    QVERIFY(m_notes.calls.contains(QStringLiteral("close %1 1").arg(plan)));
    QVERIFY(m_notes.calls.contains(QStringLiteral("close %1 1").arg(list)));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfNote*>(w) || !w->isVisible());
    for (const QString& path : {plan, list}) {
        // Loaded from disk again, so this sees what the rename wrote and not the state of a
        // window.
        LoadedNote note(path);
        QCOMPARE(note->Category, QByteArray("Jobs"));
        // The body is still the one writeNote() gave it; the typed text was dropped.
        QVERIFY(note->Body->first().startsWith("text of "));
    }
    // The category itself took the new name, in its place.
    QCOMPARE(roots(), (QStringList{QStringLiteral("Jobs"), QStringLiteral("Home"), QStringLiteral("Other"),
                                   QStringLiteral("[Received] ")}));
    QCOMPARE(node(QStringLiteral("Jobs"))->childCount(), 2);
    QCOMPARE(readAll(m_folder->categoriesFile()), QByteArray("Jobs\r\nHome\r\nOther\r\n"));
}

// Renaming to a name that exists moves the notes there without asking. "Work" disappears and
// "Home" is listed once, with both notes.
void TestNotesPage::renameToAnotherCategoryMergesThem()
{
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    writeNote(QStringLiteral("21010100000002.note"), "List", "Home");
    startWindow();
    select(node(QStringLiteral("Work")));
    m_dialogs->answerInput(QStringLiteral("Home"));
    trigger("miRename");
    QCOMPARE(roots(), (QStringList{QStringLiteral("Home"), QStringLiteral("Other"), QStringLiteral("[Received] ")}));
    QCOMPARE(node(QStringLiteral("Home"))->childCount(), 2);
}

// miRen asks first: No leaves file and node alone, Yes removes both and leaves nothing selected.
void TestNotesPage::deleteNoteAsksAndRebuilds()
{
    const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    startWindow();
    select(node(QStringLiteral("Work"), QStringLiteral("Plan")));
    m_dialogs->answer(MessageAnswer::No);
    trigger("miRen");
    QVERIFY(QFile::exists(plan));
    QVERIFY(node(QStringLiteral("Work"), QStringLiteral("Plan")));

    select(node(QStringLiteral("Work"), QStringLiteral("Plan")));
    m_dialogs->answer(MessageAnswer::Yes);
    trigger("miRen");
    QVERIFY(!QFile::exists(plan));
    QVERIFY(!node(QStringLiteral("Work"), QStringLiteral("Plan")));
    QVERIFY(tree()->selectedItems().isEmpty());
}

void TestNotesPage::newNoteButtonPicksTheCategory()
{
    // Requests are recorded but not passed on, so no note window opens.
    m_notes.forwardTo = nullptr;
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    writeNote(QStringLiteral("21010100000002.note"), "Gift", "[Received] ");
    startWindow();
    auto* button = part<SchemeButton>("bNew");
    const auto press = [&](QTreeWidgetItem* target) {
        if (target)
            select(target);
        else
            tree()->clearSelection();
        QTest::mouseClick(button, Qt::LeftButton);
    };
    press(nullptr);
    press(node(QStringLiteral("Work"), QStringLiteral("Plan")));
    press(node(QStringLiteral("Home")));
    press(node(QStringLiteral("[Received] ")));
    // In the order of the presses: no selection and a selected note both give "Default", an
    // ordinary category gives its own name, and the received category gives an empty one.
    QCOMPARE(m_notes.calls, (QStringList{QStringLiteral("new [Default]"), QStringLiteral("new [Default]"),
                                         QStringLiteral("new [Home]"), QStringLiteral("new []")}));
}

void TestNotesPage::doubleClickOpensTheNote()
{
    m_notes.forwardTo = nullptr;
    const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    startWindow();
    QTreeWidgetItem* work = node(QStringLiteral("Work"));
    tree()->expandAll();
    // A double click on a category must not ask for a note to be opened.
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(work).center());
    QVERIFY(m_notes.calls.isEmpty());
    QTreeWidgetItem* note = node(QStringLiteral("Work"), QStringLiteral("Plan"));
    // The view accepts a double click only on the item pressed last, which this click sets. The
    // single "open" recorded below also shows that a plain click opens nothing.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(note).center());
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(note).center());
    QCOMPARE(m_notes.calls, QStringList{QStringLiteral("open ") + plan});
}

// Each export item opens the file dialog with its own form preselected, and the form decides the
// extension added to the bare name "exported".
void TestNotesPage::exportItemsStartAtTheirForm()
{
    const QString plan = writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    startWindow();
    const QString out = m_folder->folder() + QStringLiteral("exported");
    const std::pair<const char*, int> items[] = {
        {"toNOTEformat1", 1}, {"toRTFRichTextFormat1", 2}, {"toTXTTextFormat1", 4}};
    for (const auto& [item, form] : items) {
        select(node(QStringLiteral("Work"), QStringLiteral("Plan")));
        m_dialogs->answerFile(out);
        trigger(item);
        // The dialogs shown add up over the loop, so the latest one is last.
        QCOMPARE(m_dialogs->shown().last().filterIndex, form);
    }
    // The .note export is a byte for byte copy; the plain text one holds just the body, closed
    // with CR LF.
    QCOMPARE(readAll(out + QStringLiteral(".note")), readAll(plan));
    QVERIFY(readAll(out + QStringLiteral(".rtf")).startsWith("{\\rtf1\\ansi"));
    QCOMPARE(readAll(out + QStringLiteral(".txt")), QByteArray("text of Plan\r\n"));
}

// Only the header of an encrypted note is rewritten, so changing its category needs no password
// and no answer for one is queued.
void TestNotesPage::changeCategoryOfAnEncryptedNoteKeepsItsBody()
{
    const QString secret = writeNote(QStringLiteral("21010100000001.note"), "Secret", "Work", "pw");
    const QByteArray before = readAll(secret);
    startWindow();

    select(node(QStringLiteral("Work"), QStringLiteral("Secret")));
    // An empty name cancels the dialog, and the file must then stay the same to the last byte.
    answerCategoryDialog(QString());
    trigger("miNoteCat");
    QCOMPARE(readAll(secret), before);

    select(node(QStringLiteral("Work"), QStringLiteral("Secret")));
    answerCategoryDialog(QStringLiteral("Home"));
    trigger("miNoteCat");
    QVERIFY(m_notes.calls.contains(QStringLiteral("reopen ") + secret));
    QVERIFY(node(QStringLiteral("Home"), QStringLiteral("Secret")));
    const QByteArray after = readAll(secret);
    // The category lies in the header; everything behind it is the encrypted body and must not
    // change.
    QCOMPARE(after.mid(kNoteHeaderSize), before.mid(kNoteHeaderSize));
    LoadedNote note(secret);
    QCOMPARE(note->Category, QByteArray("Home"));
    QVERIFY(note->Encrypted);
}

void TestNotesPage::importMakesANewNoteOfTheChosenCategory()
{
    const QString source = m_folder->folder() + QStringLiteral("elsewhere.note");
    const QString secret = writeNote(QStringLiteral("21010100000001.note"), "Secret", "Work", "pw");
    // The note is moved out of the Notes folder before the window starts, so a "Secret" in the
    // tree can only come from the import.
    QVERIFY(QFile::copy(secret, source));
    QVERIFY(QFile::remove(secret));
    startWindow();

    select(node(QStringLiteral("Home")));
    QString preselected;
    answerImportDialog(source, QStringLiteral("Other"), &preselected);
    trigger("ImportNote1");
    // The dialog starts with the category selected in the tree, not with the one stored in the
    // file.
    QCOMPARE(preselected, QStringLiteral("Home"));
    QTreeWidgetItem* imported = node(QStringLiteral("Other"), QStringLiteral("Secret"));
    QVERIFY(imported);
    const QString path = NoteFilePathOfNode(imported);
    // The import writes a new file in the Notes folder and leaves the source where it was.
    QVERIFY(path != source);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(NotesFolder()).absolutePath());
    // Everything but the category as the source had it, the encrypted body byte for byte.
    QCOMPARE(readAll(path).mid(kNoteHeaderSize), readAll(source).mid(kNoteHeaderSize));
    LoadedNote note(path);
    QCOMPARE(note->Category, QByteArray("Other"));
    QVERIFY(note->Encrypted);
    QVERIFY(QFile::exists(source));
}

void TestNotesPage::importWithoutACategoryKeepsTheFilesOwn()
{
    const QString source = m_folder->folder() + QStringLiteral("elsewhere.note");
    // "Travel" is in no category list, so its root can appear only through the category stored in
    // the file.
    QVERIFY(QFile::rename(writeNote(QStringLiteral("21010100000001.note"), "Trip", "Travel"), source));
    startWindow();
    // The received category selected: the dialog preselects nothing.
    select(node(QStringLiteral("[Received] ")));
    // A start value other than the empty string, so the comparison below proves that the dialog
    // was read.
    QString preselected = QStringLiteral("<unset>");
    answerImportDialog(source, QString(), &preselected);
    trigger("ImportNote1");
    QCOMPARE(preselected, QString());
    QVERIFY(node(QStringLiteral("Travel"), QStringLiteral("Trip")));
}

void TestNotesPage::importCreatesAMissingNotesFolder()
{
    const QString source = m_folder->folder() + QStringLiteral("elsewhere.note");
    QVERIFY(QFile::rename(writeNote(QStringLiteral("21010100000001.note"), "Trip", "Work"), source));
    // Removed before the window starts, so both the first build and the import have to cope
    // without the folder.
    QVERIFY(QDir(m_folder->notesFolder()).removeRecursively());
    startWindow();
    answerImportDialog(source, QStringLiteral("Home"));
    trigger("ImportNote1");
    QVERIFY(node(QStringLiteral("Home"), QStringLiteral("Trip")));
    QCOMPARE(QDir(m_folder->notesFolder()).entryList(QDir::Files).size(), 1);
}

void TestNotesPage::importRefusesAFileThatCannotBeANote()
{
    writeNote(QStringLiteral("21010100000001.note"), "Plan", "Work");
    const QString source = m_folder->folder() + QStringLiteral("list.txt");
    const QByteArray text = "Caf\xC3\xA9 au lait\nCr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\n";
    writeAll(source, text);
    const QStringList before = QDir(m_folder->notesFolder()).entryList(QDir::Files | QDir::Hidden);
    startWindow();
    answerImportDialog(source, QStringLiteral("Home"));
    m_dialogs->answer(MessageAnswer::Ok);
    trigger("ImportNote1");
    QCOMPARE(m_dialogs->messageTexts(),
             QStringList{QLatin1Char('"') + source + QStringLiteral("\" is not a note file.")});
    QCOMPARE(m_dialogs->shown().last().messageKind, MessageKind::Error);
    QCOMPARE(QDir(m_folder->notesFolder()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(node(QStringLiteral("Home"))->childCount(), 0);
    QCOMPARE(readAll(source), text);
}

// The copy cannot be written (a full disk): the error names the target, not the source, and
// leaves nothing in the notes folder.
void TestNotesPage::importOnAFullDiskNamesTheTarget()
{
    TNoteRecord rec = firstRunNote();
    rec.Name = "Big";
    rec.Body = NoteBody{QByteArray(64 * 1024, 'b')};
    const QString source = m_folder->folder() + QStringLiteral("big.note");
    WriteNoteFile(rec, source);
    startWindow();
    answerImportDialog(source, QStringLiteral("Home"));
    m_dialogs->answer(MessageAnswer::Ok);
    {
        FileSizeLimit limit(2000);
        trigger("ImportNote1");
    }
    QCOMPARE(m_dialogs->messageTexts().size(), 1);
    const QString text = m_dialogs->messageTexts().first();
    QVERIFY2(text.startsWith(QStringLiteral("Cannot create file \"") + m_folder->notesFolder()), qPrintable(text));
    QVERIFY2(!text.contains(source), qPrintable(text));
    QVERIFY(QDir(m_folder->notesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!node(QStringLiteral("Home"), QStringLiteral("Big")));
}

QTEST_MAIN(TestNotesPage)
#include "test_notes_page.moc"
