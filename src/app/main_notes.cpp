// The Notes page's commands: the tree's two menus, opening notes by a double click, new, delete
// and rename category, delete, move and export a note, and the "New Note" button.

#include "app/main_form.h"
#include "app/main_unit.h"

#include "app/dlg_import.h"
#include "app/notestree.h"
#include "notewin/dlg_category.h"
#include "notewin/noteexport.h"
#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/schemebutton.h"
#include "store/loadednote.h"
#include "store/misc.h"
#include "store/noteimport.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// Trimming removes blanks and control characters at both ends.
QByteArray trimmedName(const QString& answer)
{
    return ascii::trimmedBlanks(cp1252::fromUnicode(answer));
}

bool isNoteNode(const QTreeWidgetItem* node)
{
    return node && node->parent();
}

bool isCategoryNode(const QTreeWidgetItem* node)
{
    return node && !node->parent();
}

} // namespace

void TfMain::bindNotesPage()
{
    connect(m_ui->tree, &QTreeWidget::itemSelectionChanged, this, &TfMain::treeChange);
    connect(m_ui->tree, &QTreeWidget::itemDoubleClicked, this, [this] { showingErrors([this] { treeDblClick(); }); });
    m_ui->tree->viewport()->installEventFilter(this);

    connect(m_ui->miSection, &QAction::triggered, this, [this] { showingErrors([this] { bSectionClick(); }); });
    connect(m_ui->miDelete, &QAction::triggered, this, [this] { showingErrors([this] { bDeleteClick(); }); });
    connect(m_ui->miRename, &QAction::triggered, this, [this] { showingErrors([this] { bRenameClick(); }); });
    connect(m_ui->miRen, &QAction::triggered, this, [this] { showingErrors([this] { bRenClick(); }); });
    for (QAction* item : {m_ui->ImportNote1, m_ui->ImportNote2})
        connect(item, &QAction::triggered, this, [this] { showingErrors([this] { bImportClick(); }); });
    connect(m_ui->miNoteCat, &QAction::triggered, this, [this] { showingErrors([this] { bNoteCatClick(); }); });
    for (QAction* item :
         {m_ui->toHTMHTMLFormat1, m_ui->toRTFRichTextFormat1, m_ui->toTXTTextFormat1, m_ui->toNOTEformat1})
        connect(item, &QAction::triggered, this, [this, item] { showingErrors([this, item] { bExportClick(item); }); });
    connect(m_ui->bNew, &SchemeControl::clicked, this, [this] { showingErrors([this] { bNewClick(); }); });
}

bool TfMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        treeMouseUp(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

QTreeWidgetItem* TfMain::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = m_ui->tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TfMain::UpdateTreeMenus()
{
    const QTreeWidgetItem* node = selectedNode();
    const bool editableCategory = isCategoryNode(node) && !IsReceivedCategory(notestree::nodeName(node));
    m_ui->miDelete->setEnabled(editableCategory);
    m_ui->miRename->setEnabled(editableCategory);
    m_ui->miRen->setEnabled(isNoteNode(node));
    m_ui->miExport->menuAction()->setEnabled(isNoteNode(node));
    m_ui->miNoteCat->setEnabled(!(isNoteNode(node) && IsReceivedCategory(notestree::nodeName(node->parent()))));
}

void TfMain::treeChange()
{
    UpdateTreeMenus();
}

void TfMain::treeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    if (button != Qt::RightButton)
        return;
    QTreeWidgetItem* node = m_ui->tree->itemAt(pos);
    if (node != selectedNode()) {
        if (node) {
            m_ui->tree->setCurrentItem(node);
        } else {
            m_ui->tree->clearSelection();
            m_ui->tree->setCurrentItem(nullptr);
        }
    }
    const QPoint where = m_ui->tree->viewport()->mapToGlobal(pos);
    if (isNoteNode(selectedNode()))
        m_ui->popNote->popup(where);
    else
        m_ui->popCategory->popup(where);
}

void TfMain::treeDblClick()
{
    const QTreeWidgetItem* node = selectedNode();
    if (isNoteNode(node))
        m_notes.openNoteWindow(NoteFilePathOfNode(node));
}

void TfMain::bSectionClick()
{
    QString answer;
    if (!Dialogs::instance().inputQuery(QStringLiteral("New Category"), QStringLiteral("Name"), answer))
        return;
    const QByteArray name = trimmedName(answer);
    if (name.isEmpty())
        return;
    if (notestree::categoryNames(m_ui->tree).contains(name)) {
        Dialogs::instance().error(QStringLiteral("Category name already exists"));
        return;
    }
    notestree::addCategoryNode(m_ui->tree, name, image::kCategory, &m_ui->ilIcons);
    // At once, so that the next build, which starts from categories.ini, keeps the empty category.
    SaveSettings();
    UpdateTreeMenus();
}

void TfMain::bDeleteClick()
{
    QTreeWidgetItem* node = selectedNode();
    if (!isCategoryNode(node))
        return;
    if (node->childCount() > 0) {
        Dialogs::instance().error(QStringLiteral("Cannot delete a non-empty category"));
        return;
    }
    delete node;
    SaveSettings();
    UpdateTreeMenus();
}

void TfMain::bRenameClick()
{
    QTreeWidgetItem* node = selectedNode();
    if (!isCategoryNode(node))
        return;
    QString answer = node->text(0);
    if (!Dialogs::instance().inputQuery(QStringLiteral("Rename Category"), QStringLiteral("Name"), answer))
        return;
    // A note holds at most 255 bytes of its category; the root is named as its notes will be.
    const QByteArray name = CountedString(trimmedName(answer));
    if (name.isEmpty())
        return;

    QStringList paths;
    for (int i = 0; i < node->childCount(); ++i)
        paths.append(NoteFilePathOfNode(node->child(i)));
    for (const QString& path : paths) {
        // The window closes once this command has returned, after its file holds the new category,
        // and does not save over it.
        m_notes.closeNoteWindow(path, 1);
        SetNoteCategory(path, name);
    }

    // The category's own entry takes the new name too (or goes, when another category has it), so
    // an empty category is renamed and the old name does not stay behind empty.
    if (notestree::categoryNames(m_ui->tree).contains(name) && notestree::nodeName(node) != name)
        delete node;
    else
        node->setText(0, cp1252::toUnicode(name));
    SaveSettings();
    RebuildNotesTree(false);
    UpdateTreeMenus();
}

void TfMain::bRenClick()
{
    const QTreeWidgetItem* node = selectedNode();
    if (!isNoteNode(node))
        return;
    if (!m_notes.deleteNote(NoteFilePathOfNode(node)))
        return;
    RebuildNotesTree(true);
    UpdateTreeMenus();
}

void TfMain::bNewClick()
{
    const QTreeWidgetItem* node = selectedNode();
    if (!isCategoryNode(node)) {
        m_notes.newNote(QStringLiteral("Default"));
        return;
    }
    const QByteArray category = notestree::nodeName(node);
    // A note of the received category opens read-only and could never be written: such a note goes
    // to the default category instead.
    m_notes.newNote(IsReceivedCategory(category) ? QString() : cp1252::toUnicode(category));
}

void TfMain::bExportClick(QAction* sender)
{
    const QTreeWidgetItem* node = selectedNode();
    if (isNoteNode(node))
        ExportNoteFile(NoteFilePathOfNode(node), sender->data().toInt());
}

void TfMain::bNoteCatClick()
{
    const QTreeWidgetItem* node = selectedNode();
    if (!isNoteNode(node))
        return;
    const QString path = NoteFilePathOfNode(node);
    LoadedNote note(path);
    TdlgCategory dialog;
    dialog.setCategory(note->Category);
    if (dialog.exec() != QDialog::Accepted)
        return;
    note->Category = CountedString(dialog.category());
    // No password: an encrypted body is written back as stored.
    WriteNoteFile(note.rec(), path);
    m_notes.reopenNoteWindow(path);
    RebuildNotesTree(false);
    UpdateTreeMenus();
}

void TfMain::bImportClick()
{
    TdlgImport dialog(m_ui->tree);
    const QTreeWidgetItem* node = selectedNode();
    if (isCategoryNode(node))
        dialog.Category = notestree::nodeName(node);
    else if (m_ui->cbCategory->currentIndex() >= 0)
        dialog.Category = cp1252::fromUnicode(m_ui->cbCategory->currentText());
    if (dialog.exec() != QDialog::Accepted)
        return;

    // A file that cannot be a note is refused before anything is copied.
    const QString target = noteimport::copyIntoNotesFolder(dialog.fileName());
    // With no category chosen, the note keeps the one its file holds; either way the copy is read
    // and written back as a note file.
    QByteArray category;
    if (const std::optional<QByteArray> chosen = dialog.chosenCategory()) {
        category = *chosen;
    } else {
        LoadedNote copy(target);
        category = copy->Category;
    }
    SetNoteCategory(target, category);
    RebuildNotesTree(false);
    UpdateTreeMenus();
}
