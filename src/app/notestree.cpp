#include "app/notestree.h"

#include "app/settingsfile.h"
#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "store/loadednote.h"
#include "store/misc.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QTreeWidget>

#include <stdexcept>

QStringList NoteFiles;

namespace {

const QList<QByteArray> kBuiltInCategories = {"Work", "Home", "Other"};
const QByteArray kReceivedCategory = "[Received] ";

QIcon iconOf(const QList<QIcon>* images, int index)
{
    return (images && index >= 0 && index < images->size()) ? images->at(index) : QIcon();
}

int noteImage(const QByteArray& category, const TNoteRecord& rec)
{
    if (IsReceivedCategory(category))
        return image::kReceivedNote;
    if (rec.Encrypted)
        return image::kEncryptedNote;
    return rec.RichText ? image::kRichNote : image::kPlainNote;
}

// One unreadable note file (no permission, too large, not a file) must not hide the others: the
// build goes on without it, and the user hears of it once in a run, not at every rebuild.
void reportUnreadableNote(const QString& path, const NoteFileError& error)
{
    static QSet<QString> reported;
    if (reported.contains(path))
        return;
    reported.insert(path);
    Dialogs::instance().error(QString::fromUtf8(error.what()));
}

// A menu caption shown as written: '&' would otherwise mark an access key.
QString menuCaption(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void refillOpenNoteMenu(QTreeWidget* tree, const QList<QIcon>* images, const TrayNoteMenus& menus)
{
    // clear() drops the category submenus' actions but not the submenus, which the menu owns: free
    // them, later, since the rebuild may come from an item of one of them.
    for (QMenu* sub : menus.openNote->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    menus.openNote->clear();
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = tree->topLevelItem(r);
        // By the name: a root made for an unlisted received category shows 0 in the tree, 3 here.
        const QIcon icon =
            iconOf(images, IsReceivedCategory(notestree::nodeName(root)) ? image::kReceivedCategory : image::kCategory);
        if (root->childCount() == 0) {
            menus.openNote->addAction(icon, menuCaption(root->text(0)));
            continue;
        }
        QMenu* sub = menus.openNote->addMenu(icon, menuCaption(root->text(0)));
        for (int n = 0; n < root->childCount(); ++n) {
            const QTreeWidgetItem* note = root->child(n);
            QAction* item =
                sub->addAction(iconOf(images, note->data(0, treerole::kImage).toInt()), menuCaption(note->text(0)));
            // The path, not the index: a tree-only build refills NoteFiles and leaves this menu.
            item->setData(NoteFilePath(note->data(0, treerole::kNoteIndex).toInt()));
            if (menus.openNoteClicked) {
                auto handler = menus.openNoteClicked;
                QObject::connect(item, &QAction::triggered, item, [handler, item] { handler(item); });
            }
        }
    }
}

void refillNewNoteMenu(QTreeWidget* tree, const QList<QIcon>* images, const TrayNoteMenus& menus)
{
    const QList<QAction*> items = menus.newNote->actions();
    for (qsizetype i = 2; i < items.size(); ++i) {
        menus.newNote->removeAction(items[i]);
        delete items[i];
    }
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = tree->topLevelItem(r);
        if (IsReceivedCategory(notestree::nodeName(root)))
            continue;
        QAction* item = menus.newNote->addAction(iconOf(images, image::kCategory), menuCaption(root->text(0)));
        // The category as the item names it now, whatever later builds of the tree do.
        item->setData(notestree::nodeName(root));
        if (menus.newNoteInCategoryClicked) {
            auto handler = menus.newNoteInCategoryClicked;
            QObject::connect(item, &QAction::triggered, item, [handler, item] { handler(item); });
        }
    }
}

} // namespace

QTreeWidgetItem* notestree::addCategoryNode(QTreeWidget* tree, const QByteArray& name, int imageIndex,
                                            const QList<QIcon>* images)
{
    auto* root = new QTreeWidgetItem(tree);
    root->setText(0, cp1252::toUnicode(name));
    root->setData(0, treerole::kImage, imageIndex);
    root->setIcon(0, iconOf(images, imageIndex));
    return root;
}

QByteArray notestree::nodeName(const QTreeWidgetItem* node)
{
    return node ? cp1252::fromUnicode(node->text(0)) : QByteArray();
}

void BuildNotesTree(const ProgramFolder& folder, QTreeWidget* tree, const QList<QIcon>* images,
                    const TrayNoteMenus* menus, const std::function<void()>& saveSettings)
{
    tree->clear();
    NoteFiles.clear();

    LoadedNote note;
    InitNoteRecord(DefaultNote, note.rec());
    TNoteRecord& rec = note.rec();

    bool listed = false;
    QList<QByteArray> categories = settingsfile::readCategories(folder.categoriesFile(), &listed);
    if (!listed)
        categories = kBuiltInCategories;
    categories.append(kReceivedCategory);
    for (const QByteArray& name : categories)
        notestree::addCategoryNode(tree, name, IsReceivedCategory(name) ? image::kReceivedCategory : image::kCategory,
                                   images);

    // Sorted by name, which is by creation time for the program's own file names.
    const QDir notes(folder.notesFolder());
    const QStringList entries = notes.entryList(
        {QStringLiteral("*.note")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = notes.filePath(entry);
        if (!QFileInfo(path).isFile())
            continue;
        try {
            ReadNoteFile(rec, path);
        } catch (const NoteFileError& error) {
            reportUnreadableNote(path, error);
            continue;
        }

        // The category as categories.ini lists it, or a name with a line break would get a root
        // of its own at every build, and a line more in the file.
        const QByteArray category = settingsfile::categoryLine(rec.Category);
        QTreeWidgetItem* root = nullptr;
        for (int r = 0; r < tree->topLevelItemCount() && !root; ++r) {
            if (notestree::nodeName(tree->topLevelItem(r)) == category)
                root = tree->topLevelItem(r);
        }
        if (!root)
            root = notestree::addCategoryNode(tree, category, image::kCategory, images);

        auto* note = new QTreeWidgetItem(root);
        note->setText(0, cp1252::toUnicode(rec.Name));
        NoteFiles.append(QFileInfo(rec.FileName).fileName());
        note->setData(0, treerole::kNoteIndex, int(NoteFiles.size() - 1));
        const int imageIndex = noteImage(notestree::nodeName(root), rec);
        note->setData(0, treerole::kImage, imageIndex);
        note->setIcon(0, iconOf(images, imageIndex));
    }

    if (images && menus) {
        if (menus->openNote)
            refillOpenNoteMenu(tree, images, *menus);
        if (menus->newNote)
            refillNewNoteMenu(tree, images, *menus);
    }
    if (saveSettings)
        saveSettings();
}

QString NoteFilePath(int index)
{
    if (index < 0 || index >= NoteFiles.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return NotesFolder() + NoteFiles[index];
}

QString notestree::noteFilePathOfMenuItem(const QAction* item)
{
    return item->data().toString();
}

QString NoteFilePathOfNode(const QTreeWidgetItem* node)
{
    if (!node || !node->parent() || node->parent()->parent())
        return QString();
    return NoteFilePath(node->data(0, treerole::kNoteIndex).toInt());
}

QList<QByteArray> notestree::categoryNames(const QTreeWidget* tree)
{
    QList<QByteArray> names;
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        names.append(notestree::nodeName(tree->topLevelItem(r)));
    return names;
}
