/*
 * Lets the user pick one category from a list that shows Unicode text, while Category holds the
 * pick as code page bytes. The constructor fills the list once; each showing preselects the entry
 * matching Category and then saves Category for Cancel to restore. Mouse and keyboard picks write
 * Category at once, before OK confirms them, and m_showing keeps the preselection from doing the
 * same.
 */
#include "notewin/dlg_category.h"

#include "notewin/categorylistbox.h"
#include "notewin/dlg_category_form.h"
#include "notewin/manager.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"
#include "store/misc.h"

namespace {

constexpr int kCaptionHeight = 21;

} // namespace

TdlgCategory::TdlgCategory(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::dlgCategory>())
{
    m_ui->setupUi(this);
    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    m_ui->lista->mouseDown = [this] { listaMouseDown(); };
    m_ui->lista->doubleClicked = [this] { listaDblClick(); };
    // OK follows the selection, also where a press on the empty part of the list (which the list
    // handles on the release) or the keyboard changed it; an entry picked with the keys is the
    // category, as one picked with the mouse.
    connect(m_ui->lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_showing)
            return;
        const QList<QListWidgetItem*> selected = m_ui->lista->selectedItems();
        if (!selected.isEmpty())
            Category = cp1252::fromUnicode(selected.first()->text());
        UpdateButtons();
    });
    connect(m_ui->bCancel, &SchemeControl::clicked, this, &TdlgCategory::bCancelClick);
    connect(m_ui->bOK, &SchemeControl::clicked, this, &TdlgCategory::bOKClick);

    FormCreate();
}

TdlgCategory::~TdlgCategory() = default;

void TdlgCategory::FormCreate()
{
    // Without main window services the list stays empty, so OK can never be enabled. The names are
    // read only here; an existing dialog does not pick up later changes to them.
    if (const MainWindowServices* mainWindow = GetMainWindowServices()) {
        for (const QByteArray& name : mainWindow->categoryNames()) {
            if (!IsReceivedCategory(name))
                m_ui->lista->addItem(cp1252::toUnicode(name));
        }
    }
    windowbehaviour::centerOnPrimaryScreen(this);
}

void TdlgCategory::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ui->pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    m_ui->pMain->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}

void TdlgCategory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgCategory::FormShow()
{
    windowbehaviour::setKeepAbove(this, true);
    // The preselection keeps Category as the caller set it (its case may differ from the entry's).
    m_showing = true;
    // Clearing first matters when no entry matches: the row of an earlier showing would otherwise
    // stay selected and keep OK enabled.
    m_ui->lista->clearSelection();
    m_ui->lista->setCurrentRow(-1);
    // Both sides are upper-cased as code page bytes, so "work" finds the entry "Work"; the first
    // match wins.
    const QByteArray wanted = ascii::toUpper(Category);
    for (int i = 0; i < m_ui->lista->count(); ++i) {
        if (ascii::toUpper(cp1252::fromUnicode(m_ui->lista->item(i)->text())) == wanted) {
            m_ui->lista->setCurrentRow(i);
            break;
        }
    }
    m_showing = false;
    UpdateButtons();
    CategoryAtShow = Category;
}

void TdlgCategory::UpdateButtons()
{
    m_ui->bOK->setEnabled(!m_ui->lista->selectedItems().isEmpty());
}

void TdlgCategory::listaMouseDown()
{
    // This also covers a press on the entry that is already selected, which changes no selection:
    // with Category "work" and "Work" preselected, the press makes Category "Work". Without a
    // selection Category stays as it was.
    const QList<QListWidgetItem*> selected = m_ui->lista->selectedItems();
    if (!selected.isEmpty())
        Category = cp1252::fromUnicode(selected.first()->text());
    UpdateButtons();
}

void TdlgCategory::listaDblClick()
{
    listaMouseDown();
    // A double click that leaves nothing selected must not close the dialog, as there is no entry
    // to confirm.
    if (!m_ui->lista->selectedItems().isEmpty())
        accept();
}

void TdlgCategory::bOKClick()
{
    accept();
}

void TdlgCategory::bCancelClick()
{
    // Picks have already overwritten Category, so the value from the time of showing is put back.
    Category = CategoryAtShow;
    reject();
}

void TdlgCategory::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption, pos);
}
