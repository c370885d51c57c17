/*
 * Runs the import dialog: offers the tree's categories, lets the user type or browse for a file,
 * and lets OK be pressed only while the text names an existing file. The constructor fills the
 * category box once, but the preselection waits for the show event, because the caller sets
 * Category after construction. Names pass between Windows-1252 bytes in the program and Unicode in
 * the box. Accepting changes nothing by itself; the results are read from the controls afterwards.
 */
#include "app/dlg_import.h"

#include "app/dlg_import_form.h"
#include "app/notestree.h"
#include "store/misc.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

TdlgImport::TdlgImport(const QTreeWidget* tree, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::dlgImport>())
{
    windowbehaviour::makeFrameless(this);
    windowbehaviour::makeStayOnTop(this);
    m_ui->setupUi(this);
    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    connect(m_ui->eFile, &QLineEdit::textChanged, this, &TdlgImport::UpdateButtons);
    connect(m_ui->SmoothButton1, &SchemeControl::clicked, this, &TdlgImport::SmoothButton1Click);
    connect(m_ui->bOK, &SchemeControl::clicked, this, &TdlgImport::bOKClick);
    connect(m_ui->bCancel, &SchemeControl::clicked, this, &TdlgImport::bCancelClick);
    // Comes last, since it fills and tests controls that setupUi has to build first.
    FormCreate(tree);
}

// Defined here because the unique_ptr needs the complete Ui::dlgImport to delete it; the header
// only declares that type.
TdlgImport::~TdlgImport() = default;

QString TdlgImport::fileName() const
{
    return m_ui->eFile->text();
}

std::optional<QByteArray> TdlgImport::chosenCategory() const
{
    // Index -1 means no selection, which is kept apart from a category whose name is an empty
    // text.
    if (m_ui->cbCategory->currentIndex() < 0)
        return std::nullopt;
    return cp1252::fromUnicode(m_ui->cbCategory->currentText());
}

void TdlgImport::FormCreate(const QTreeWidget* tree)
{
    windowbehaviour::centerOnPrimaryScreen(this);
    windowbehaviour::setSkipTaskbar(this, true);
    for (const QByteArray& name : notestree::categoryNames(tree)) {
        if (!IsReceivedCategory(name))
            m_ui->cbCategory->addItem(cp1252::toUnicode(name));
    }
    // A combo box selects its first item by itself when it is filled; this undoes that, so no
    // category is chosen unasked.
    m_ui->cbCategory->setCurrentIndex(-1);
    UpdateButtons();
}

void TdlgImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgImport::FormShow()
{
    windowbehaviour::setKeepAbove(this, true);
    // Ignoring case as everywhere in the program: the letters a to z only.
    int selected = -1;
    const QByteArray wanted = ascii::toUpper(Category);
    // Both sides are compared as upper-cased Windows-1252 bytes, so Category "work" selects an
    // item "Work". The first match ends the loop; without one the index stays -1 and nothing is
    // selected.
    for (int i = 0; i < m_ui->cbCategory->count() && selected < 0; ++i) {
        if (ascii::toUpper(cp1252::fromUnicode(m_ui->cbCategory->itemText(i))) == wanted)
            selected = i;
    }
    m_ui->cbCategory->setCurrentIndex(selected);
}

void TdlgImport::UpdateButtons()
{
    // A folder does not count.
    const QString name = m_ui->eFile->text();
    m_ui->bOK->setEnabled(!name.isEmpty() && QFileInfo(name).isFile());
}

void TdlgImport::SmoothButton1Click()
{
    FileDialogState dlgOpen;
    dlgOpen.filter = QStringLiteral("Notes (*.note)|*.note|All Files (*.*)|*.*");
    dlgOpen.fileName = m_ui->eFile->text();
    if (!Dialogs::instance().openFile(dlgOpen))
        return;
    // Changing the text already runs UpdateButtons through textChanged, but setting the same text
    // sends no signal; the call below tests the file again in that case too.
    m_ui->eFile->setText(QFileInfo(dlgOpen.fileName).absoluteFilePath());
    UpdateButtons();
}

void TdlgImport::bOKClick()
{
    accept();
}

void TdlgImport::bCancelClick()
{
    reject();
}

void TdlgImport::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption, pos);
}
