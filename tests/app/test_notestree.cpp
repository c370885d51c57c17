/*
 * Checks BuildNotesTree(), which fills a tree widget, the global NoteFiles and, if given, two tray
 * menus from categories.ini and the files in the Notes folder. Tests put the files they need in
 * place, call build() and compare the tree as one line of text. The build reports through a
 * callback when the category list is to be saved; build() merely counts those calls, so
 * categories.ini stays as the test left it.
 */
#include "app/notestree.h"
#include "app/settingsfile.h"

#include "platform/scripteddialogs.h"
#include "store/misc.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every call makes a new pixmap, so two icons made here have different cache keys while copies of
// one share theirs. The menu image test compares icons by that key.
QIcon coloured(Qt::GlobalColor color)
{
    QPixmap p(16, 16);
    p.fill(color);
    return QIcon(p);
}

struct Node
{
    QString text;
    int image;
    QList<Node> children;
    bool operator==(const Node& o) const { return text == o.text && image == o.image && children == o.children; }
};

// Reads the two levels the tree has, categories and their notes, into plain values.
QList<Node> nodesOf(const QTreeWidget& tree)
{
    QList<Node> roots;
    for (int r = 0; r < tree.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = tree.topLevelItem(r);
        // toInt() gives 0 for a role that was not set, which is also the number of an ordinary
        // category.
        Node node{root->text(0), root->data(0, treerole::kImage).toInt(), {}};
        for (int c = 0; c < root->childCount(); ++c)
            node.children.append({root->child(c)->text(0), root->child(c)->data(0, treerole::kImage).toInt(), {}});
        roots.append(node);
    }
    return roots;
}

// One string for the whole tree, so a failed comparison prints all of it. "Work" with the note
// "Home" becomes [Work:0 {Home:1}].
QString describe(const QList<Node>& nodes)
{
    QStringList parts;
    for (const Node& n : nodes) {
        QStringList children;
        for (const Node& c : n.children)
            children.append(QStringLiteral("%1:%2").arg(c.text).arg(c.image));
        parts.append(QStringLiteral("[%1:%2 {%3}]").arg(n.text).arg(n.image).arg(children.join(QLatin1Char(','))));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestNotesTree final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramFolder> m_folder;
    QList<QIcon> m_images;
    // How often a build has asked for the category list to be saved.
    int m_saves = 0;

    void writeFile(const QString& relative, const QByteArray& data)
    {
        const QString path = m_folder->folder() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Writes a note with a fixed body, creating the Notes folder if needed. The encrypted argument
    // sets the flag without a password, which is enough for the tree to choose its image.
    void addNote(const QString& file, const QByteArray& name, const QByteArray& category, bool rich = false,
                 bool encrypted = false)
    {
        TNoteRecord rec = InitialDefaultNote();
        rec.Name = name;
        rec.Category = category;
        rec.RichText = rich;
        rec.Encrypted = encrypted;
        SetNoteBodyText(rec, "text");
        QDir().mkpath(m_folder->notesFolder());
        WriteNoteFile(rec, m_folder->notesFolder() + file);
    }

    // Without menus this is a tree-only build, which leaves the tray menus alone.
    void build(QTreeWidget& tree, const TrayNoteMenus* menus = nullptr)
    {
        BuildNotesTree(*m_folder, &tree, &m_images, menus, [this] { ++m_saves; });
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each test function has its own folder, so it starts without categories.ini and without
        // notes.
        const QString folder = m_dir.filePath(QStringLiteral("program%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(folder);
        m_folder = std::make_unique<ProgramFolder>(folder, QStringLiteral("quillory"));
        MiscInitialization(*m_folder);
        m_images.clear();
        // Fourteen successive Qt colours from black on, one icon for each image number, so the
        // icons can be told apart.
        for (int i = 0; i < 14; ++i)
            m_images.append(coloured(Qt::GlobalColor(Qt::black + i)));
        m_saves = 0;
    }

    // With neither categories.ini nor a Notes folder the build falls back on three built-in
    // categories and still asks for one save.
    void builtInCategoriesWithoutAFile()
    {
        QTreeWidget tree;
        build(tree);
        const QList<Node> expected = {{"Work", 0, {}}, {"Home", 0, {}}, {"Other", 0, {}}, {"[Received] ", 3, {}}};
        QCOMPARE(describe(nodesOf(tree)), describe(expected));
        QCOMPARE(m_saves, 1);
        QVERIFY(NoteFiles.isEmpty());
    }

    void notesFindTheirRoots()
    {
        // "Work" and "Work " differ by the trailing blank and are two categories, while the empty
        // line and the one of blanks are skipped.
        writeFile(QStringLiteral("categories.ini"), "Work\r\nWork \r\n\r\n  \r\nHome\r\n");
        addNote(QStringLiteral("21010100000001.note"), "Home", "Work");
        addNote(QStringLiteral("21010100000002.note"), "Trailing", "Work ");
        addNote(QStringLiteral("21010100000003.note"), "Interview", "Jobs", true);
        addNote(QStringLiteral("21010100000004.note"), "Gift", "[Received] ", true, true);
        addNote(QStringLiteral("21010100000005.note"), "Offer", "Jobs", true, true);
        addNote(QStringLiteral("21010100000006.note"), "Shopping", "Home");
        addNote(QStringLiteral("21010100000007.note"), "Nameless", "");
        // A directory whose name looks like a note's must not be listed; the count of 7 below
        // leaves it out.
        QDir().mkpath(m_folder->notesFolder() + QStringLiteral("folder.note"));

        QTreeWidget tree;
        build(tree);
        // Listed categories come first, then the received one, then those found only in notes, in
        // the order of the files. Encryption outranks rich text, so "Offer" has 7 and not 2, and
        // in the received category "Gift" has 4 although it is both.
        const QList<Node> expected = {
            {"Work", 0, {{"Home", 1, {}}}},
            {"Work ", 0, {{"Trailing", 1, {}}}},
            {"Home", 0, {{"Shopping", 1, {}}}},
            {"[Received] ", 3, {{"Gift", 4, {}}}},
            {"Jobs", 0, {{"Interview", 2, {}}, {"Offer", 7, {}}}},
            {"", 0, {{"Nameless", 1, {}}}},
        };
        QCOMPARE(describe(nodesOf(tree)), describe(expected));
        QCOMPARE(NoteFiles.size(), 7);
        QCOMPARE(NoteFiles.front(), QStringLiteral("21010100000001.note"));

        // The paths behind the nodes.
        const QTreeWidgetItem* jobs = tree.topLevelItem(4);
        // Category nodes and null have no file behind them and give an empty path.
        QCOMPARE(NoteFilePathOfNode(jobs), QString());
        QCOMPARE(NoteFilePathOfNode(nullptr), QString());
        QCOMPARE(NoteFilePathOfNode(jobs->child(1)), m_folder->notesFolder() + QStringLiteral("21010100000005.note"));
        QCOMPARE(notestree::categoryNames(&tree),
                 (QList<QByteArray>{"Work", "Work ", "Home", "[Received] ", "Jobs", QByteArray()}));
    }

    // An empty file is not the same as a missing one: the built-in categories stay away, and
    // "Home" appears only because a note names it.
    void anEmptyCategoriesFileListsNothing()
    {
        writeFile(QStringLiteral("categories.ini"), "");
        addNote(QStringLiteral("21010100000001.note"), "Shopping", "Home");
        QTreeWidget tree;
        build(tree);
        const QList<Node> expected = {{"[Received] ", 3, {}}, {"Home", 0, {{"Shopping", 1, {}}}}};
        QCOMPARE(describe(nodesOf(tree)), describe(expected));
    }

    void indexesOutsideTheListAreAnError()
    {
        QTreeWidget tree;
        build(tree);
        try {
            // No notes were written, so every index is outside the list; the message names the one
            // asked for.
            NoteFilePath(5);
            QFAIL("no error");
        } catch (const std::out_of_range& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("List index out of bounds (5)"));
        }
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, NoteFilePath(-1));
    }

    // A category with a line break (a note file may hold one) is listed as one line with a blank;
    // the note finds that root again at every build, so the list does not grow.
    void aCategoryWithALineBreakIsListedOnce()
    {
        // CR and LF each become a blank, so this name gets two blanks and the next one a single
        // blank, which keeps them apart as two roots.
        addNote(QStringLiteral("21010100000001.note"), "Split", "Two\r\nlines");
        addNote(QStringLiteral("21010100000002.note"), "Also split", "Two\nlines");
        QTreeWidget tree;
        for (int i = 0; i < 3; ++i) {
            // Here the save really writes the file, so each round reads back what the one before
            // listed. A root that was not found again would add a line each time.
            BuildNotesTree(*m_folder, &tree, &m_images, nullptr, [&] {
                settingsfile::writeCategories(m_folder->categoriesFile(), notestree::categoryNames(&tree));
            });
            QFile file(m_folder->categoriesFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The received category is in the tree but is not written to the file.
            QCOMPARE(file.readAll(), QByteArray("Work\r\nHome\r\nOther\r\nTwo  lines\r\nTwo lines\r\n"));
            const QList<Node> expected = {{"Work", 0, {}},
                                          {"Home", 0, {}},
                                          {"Other", 0, {}},
                                          {"Two  lines", 0, {{"Split", 1, {}}}},
                                          {"Two lines", 0, {{"Also split", 1, {}}}},
                                          {"[Received] ", 3, {}}};
            if (i == 0) // before the first build categories.ini did not list them
                continue;
            QCOMPARE(describe(nodesOf(tree)), describe(expected));
        }
    }

    void anUnreadableCategoriesFileStopsTheBuild()
    {
        // A directory in place of the file makes opening it fail, although the path exists.
        QDir().mkpath(m_folder->categoriesFile());
        addNote(QStringLiteral("21010100000001.note"), "Shopping", "Home");
        QTreeWidget tree;
        // An old node shows that the tree is emptied before the error is thrown.
        new QTreeWidgetItem(&tree, {QStringLiteral("old")});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, build(tree));
        QCOMPARE(tree.topLevelItemCount(), 0);
        QVERIFY(NoteFiles.isEmpty());
        // No save is asked for, since it would replace the stored list with an empty tree.
        QCOMPARE(m_saves, 0);
    }

    void anUnreadableNoteIsReportedOnceAndTheOthersStay()
    {
        addNote(QStringLiteral("21010100000001.note"), "First", "Home");
        addNote(QStringLiteral("21010100000003.note"), "Third", "Work");
        // Too large to load: a sparse file, so it costs no disk space.
        const QString huge = m_folder->notesFolder() + QStringLiteral("21010100000002.note");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the limit is enough to have the note refused. The block closes the
            // file before the build looks at it.
            QVERIFY(f.resize(kMaxNoteFileBytes + 1));
        }
        ScriptedDialogs dialogs;
        // A single answer is queued although two builds follow, as the second must not show a
        // dialog.
        dialogs.answer(MessageAnswer::Ok);
        QTreeWidget tree;
        QMenu openNote;
        QMenu newNote;
        newNote.addAction(QStringLiteral("Default Category"));
        newNote.addSeparator();
        const TrayNoteMenus menus{&openNote, &newNote, {}, {}};
        build(tree, &menus);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().messageKind, MessageKind::Error);
        QVERIFY2(dialogs.shown().first().text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(huge)),
                 qPrintable(dialogs.shown().first().text));
        const QList<Node> expected = {
            {"Work", 0, {{"Third", 1, {}}}}, {"Home", 0, {{"First", 1, {}}}}, {"Other", 0, {}}, {"[Received] ", 3, {}}};
        QCOMPARE(describe(nodesOf(tree)), describe(expected));
        // The refused note gets no entry, so the indexes count only notes that were loaded.
        QCOMPARE(NoteFiles,
                 QStringList({QStringLiteral("21010100000001.note"), QStringLiteral("21010100000003.note")}));
        QCOMPARE(m_saves, 1);
        QCOMPARE(openNote.actions().size(), 4);
        // A later build of the same run says nothing more of it.
        build(tree, &menus);
        QCOMPARE(dialogs.shown().size(), 1);
        // The bad note does not hold back the save, which is asked for at every build.
        QCOMPARE(m_saves, 2);
    }

    void trayMenusFollowTheTree()
    {
        writeFile(QStringLiteral("categories.ini"), "Work\r\nR&D\r\nEmpty\r\n");
        addNote(QStringLiteral("21010100000001.note"), "Plan & budget", "R&D");
        addNote(QStringLiteral("21010100000002.note"), "Gift", "[Received] ");
        QMenu openNote;
        QMenu newNote;
        newNote.addAction(QStringLiteral("Default Category"));
        newNote.addSeparator();
        // A full build keeps the first two entries of this menu and replaces the rest, so this one
        // has to go.
        newNote.addAction(QStringLiteral("from an earlier build"));
        QList<QString> opened;
        QList<QByteArray> created;
        TrayNoteMenus menus;
        menus.openNote = &openNote;
        menus.newNote = &newNote;
        // The handlers receive the clicked item. The note's path is found through it, and a
        // category's name is in its data as raw bytes.
        menus.openNoteClicked = [&](QAction* item) { opened.append(notestree::noteFilePathOfMenuItem(item)); };
        menus.newNoteInCategoryClicked = [&](QAction* item) { created.append(item->data().toByteArray()); };

        QTreeWidget tree;
        build(tree, &menus);

        const QList<QAction*> roots = openNote.actions();
        QCOMPARE(roots.size(), 4); // Work, R&D, Empty, [Received]
        // A single ampersand in a menu text marks the shortcut letter, so it is doubled for
        // display; the name handed to the handler below keeps just one.
        QCOMPARE(roots[1]->text(), QStringLiteral("R&&D"));
        QVERIFY(!roots[0]->menu()); // no notes: an item without sub-items
        QVERIFY(roots[1]->menu());
        const QList<QAction*> notes = roots[1]->menu()->actions();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0]->text(), QStringLiteral("Plan && budget"));
        const QString gift = m_folder->notesFolder() + QStringLiteral("21010100000002.note");
        QCOMPARE(notestree::noteFilePathOfMenuItem(roots[3]->menu()->actions()[0]), gift);
        notes[0]->trigger();
        QCOMPARE(opened, QList<QString>{m_folder->notesFolder() + QStringLiteral("21010100000001.note")});

        const QList<QAction*> categories = newNote.actions();
        QCOMPARE(categories.size(), 5); // kept two, then Work, R&D, Empty; never the received one
        QCOMPARE(categories[0]->text(), QStringLiteral("Default Category"));
        QVERIFY(categories[1]->isSeparator());
        QCOMPARE(categories[3]->text(), QStringLiteral("R&&D"));
        categories[3]->trigger();
        QCOMPARE(created, QList<QByteArray>{"R&D"});

        // A tree-only build leaves the menus as the last full build made them; a note whose file
        // sorts first moves every index in NoteFiles, and the items still open their own notes.
        addNote(QStringLiteral("21010100000000.note"), "New", "Work");
        build(tree);
        QCOMPARE(openNote.actions().size(), 4);
        // "Work" has a note by now, but its menu entry still dates from the build before.
        QVERIFY(!openNote.actions()[0]->menu());
        // The new file sorts first and takes index 0, which moves the old first note from 0 to 1.
        QCOMPARE(NoteFilePath(1), m_folder->notesFolder() + QStringLiteral("21010100000001.note"));
        opened.clear();
        roots[3]->menu()->actions()[0]->trigger();
        QCOMPARE(opened, QList<QString>{gift});

        // Full builds replace the category submenus rather than piling them up.
        for (int i = 0; i < 3; ++i)
            build(tree, &menus);
        // Replaced submenus may be waiting for deferred deletion, which no event loop carries out
        // here, so it is forced before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // "Work" has a submenu now that it holds a note; "Empty" still has none.
        QCOMPARE(openNote.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(),
                 3); // Work, R&D, [Received]
    }

    void openNoteMenuImagesGoByTheCategoryName()
    {
        writeFile(QStringLiteral("categories.ini"), "Work\r\n");
        addNote(QStringLiteral("21010100000001.note"), "From Bob", "[Bob] ");
        addNote(QStringLiteral("21010100000002.note"), "Plan", "Work", true);
        QMenu openNote;
        QMenu newNote;
        TrayNoteMenus menus;
        menus.openNote = &openNote;
        menus.newNote = &newNote;
        QTreeWidget tree;
        build(tree, &menus);

        // The tree gives an unlisted root image 0 whatever its name; the menu marks it received.
        QCOMPARE(tree.topLevelItem(2)->text(0), QStringLiteral("[Bob] "));
        QCOMPARE(tree.topLevelItem(2)->data(0, treerole::kImage).toInt(), image::kCategory);
        const QList<QAction*> roots = openNote.actions();
        // Menu entries follow the order of the roots, so the unlisted "[Bob] " comes after the
        // received category.
        QCOMPARE(roots.size(), 3); // Work, [Received], [Bob]
        const struct
        {
            int root;
            int image;
        } cases[] = {{0, image::kCategory}, {1, image::kReceivedCategory}, {2, image::kReceivedCategory}};
        for (const auto& c : cases) {
            // A copied icon keeps its cache key, so equal keys mean that the menu took exactly
            // this entry of m_images.
            QVERIFY2(roots[c.root]->icon().cacheKey() == m_images[c.image].cacheKey(),
                     qPrintable(roots[c.root]->text()));
        }
        QCOMPARE(roots[0]->menu()->actions()[0]->icon().cacheKey(), m_images[image::kRichNote].cacheKey());
        // The note below "[Bob] " was written as plain text, yet its menu item has the received
        // image because of its category's name.
        QCOMPARE(roots[2]->menu()->actions()[0]->icon().cacheKey(), m_images[image::kReceivedNote].cacheKey());
    }
};

QTEST_MAIN(TestNotesTree)
#include "test_notestree.moc"
