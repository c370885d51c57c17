#pragma once
// The notes tree: categories as roots, their notes as children, rebuilt from categories.ini and the
// note files; and the tray's note menus refilled from it. A note is known by its index in
// NoteFiles, valid until the next build.

#include "platform/core/programfolder.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The file names (without folder) of the notes of the last build, in folder-search order.
extern QStringList NoteFiles;

// Indexes into the main window's image list ilIcons.
namespace image {
constexpr int kCategory = 0;
constexpr int kPlainNote = 1;
constexpr int kRichNote = 2;
constexpr int kReceivedCategory = 3;
constexpr int kReceivedNote = 4;
constexpr int kOpenNote = 5;
constexpr int kFind = 6;
constexpr int kEncryptedNote = 7;
constexpr int kDelete = 8;
constexpr int kToRtf = 9;
constexpr int kToHtm = 10;
constexpr int kRename = 11;
constexpr int kToTxt = 12;
constexpr int kFeedback = 13;
constexpr int kApplication = 14;
} // namespace image

// Item data of the tree's nodes.
namespace treerole {
// A note's index in NoteFiles.
constexpr int kNoteIndex = Qt::UserRole;
// The node's image index in ilIcons.
constexpr int kImage = Qt::UserRole + 1;
} // namespace treerole

// The tray's two note submenus and what their generated items do.
struct TrayNoteMenus
{
    QMenu* openNote = nullptr; // "Open Note": all of it is rebuilt
    QMenu* newNote = nullptr;  // "Create New Note in...": its first two items are kept
    std::function<void(QAction*)> openNoteClicked;
    std::function<void(QAction*)> newNoteInCategoryClicked;
};

// Rebuilds tree and NoteFiles from the categories file and the notes folder of folder. With images
// (ilIcons), the tree shows them and the given tray menus are refilled. Ends with saveSettings.
// A categories file that cannot be read stops the build and passes its error on; a note file that
// cannot be read is left out, and shown in an error box the first time in a run.
void BuildNotesTree(const ProgramFolder& folder, QTreeWidget* tree, const QList<QIcon>* images,
                    const TrayNoteMenus* menus, const std::function<void()>& saveSettings);

// The notes folder + NoteFiles[index]; throws std::out_of_range "List index out of bounds (<index>)".
QString NoteFilePath(int index);
// NoteFilePath of a note node's index; empty for no node or a category.
QString NoteFilePathOfNode(const QTreeWidgetItem* node);

namespace notestree {

// The category text of a node as Windows-1252 bytes (node texts are shown as Unicode).
QByteArray nodeName(const QTreeWidgetItem* node);
// The path of the note file an "Open Note" item was built for (it holds the path, which stays
// right when a tree-only build reorders NoteFiles).
QString noteFilePathOfMenuItem(const QAction* item);
// Appends a category root named name with image imageIndex of images (none without images).
QTreeWidgetItem* addCategoryNode(QTreeWidget* tree, const QByteArray& name, int imageIndex, const QList<QIcon>* images);
// The names of the tree's roots, in tree order.
QList<QByteArray> categoryNames(const QTreeWidget* tree);

} // namespace notestree
