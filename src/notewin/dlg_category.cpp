#include "notewin/dlg_category.h"

#include "notewin/formparts.h"
#include "notewin/manager.h"

#include "platform/anchors.h"
#include "platform/core/codepage.h"
#include "platform/formfont.h"
#include "platform/schemebutton.h"
#include "platform/schemegroupbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"
#include "store/misc.h"

namespace {

constexpr int kWidth = 282;
constexpr int kHeight = 229;
constexpr int kCaptionHeight = 21;

SchemeButton* makeButton(const QString& text, QWidget* parent, int left)
{
    SchemeButton* button = makeDialogButton(text, parent);
    button->setGeometry(left, 176, 83, 23);
    return button;
}

// Only the letters a to z are folded, as everywhere in the program.
QByteArray upperCaseAscii(QByteArray text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

} // namespace

void CategoryListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (mouseDown)
        mouseDown();
}

void CategoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (doubleClicked)
        doubleClicked();
}

TdlgCategory::TdlgCategory(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCategory"));
    windowbehaviour::makeFrameless(this);
    setFont(formfont::verdana());
    resize(kWidth, kHeight);

    pCaption = makeDialogCaption(QStringLiteral("Change Category ..."), this);
    connect(pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });

    pMain = new SchemePanel(this);
    pMain->setGeometry(0, kCaptionHeight, kWidth, kHeight - kCaptionHeight);

    // The group box sits 24 pixels below the window's top edge.
    SmoothGroupBox1 = new SchemeGroupBox(QStringLiteral(" Categories "), pMain);
    SmoothGroupBox1->setGeometry(8, 24 - kCaptionHeight, 266, 164);
    SmoothGroupBox1->setTextColor(Qt::white);
    anchors::anchor(SmoothGroupBox1, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);

    lista = new CategoryListBox(SmoothGroupBox1);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setGeometry(12, 16, 241, 137);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setFont(formfont::verdana(formfont::Size::points(10)));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setStyleSheet(QStringLiteral("QListWidget { background: black; color: yellow; }"
                                        "QListWidget::item { height: 16px; }"));
    lista->mouseDown = [this] { listaMouseDown(); };
    lista->doubleClicked = [this] { listaDblClick(); };
    // OK follows the selection, also where a press on the empty part of the list (which the list
    // handles on the release) or the keyboard changed it; an entry picked with the keys is the
    // category, as one picked with the mouse.
    connect(lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_showing)
            return;
        const QList<QListWidgetItem*> selected = lista->selectedItems();
        if (!selected.isEmpty())
            Category = cp1252::fromUnicode(selected.first()->text());
        UpdateButtons();
    });
    anchors::anchor(lista, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);

    bCancel = makeButton(QStringLiteral("Cancel"), pMain, 103);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    connect(bCancel, &SchemeControl::clicked, this, &TdlgCategory::bCancelClick);
    bOK = makeButton(QStringLiteral("OK"), pMain, 191);
    bOK->setObjectName(QStringLiteral("bOK"));
    connect(bOK, &SchemeControl::clicked, this, &TdlgCategory::bOKClick);
    for (QWidget* button : {static_cast<QWidget*>(bCancel), static_cast<QWidget*>(bOK)})
        anchors::anchor(button, anchors::Right | anchors::Bottom);

    FormCreate();
}

void TdlgCategory::FormCreate()
{
    if (const MainWindowServices* mainWindow = GetMainWindowServices()) {
        for (const QByteArray& name : mainWindow->categoryNames()) {
            if (!IsReceivedCategory(name))
                lista->addItem(cp1252::toUnicode(name));
        }
    }
    windowbehaviour::centerOnPrimaryScreen(this);
}

void TdlgCategory::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    pMain->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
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
    lista->clearSelection();
    lista->setCurrentRow(-1);
    const QByteArray wanted = upperCaseAscii(Category);
    for (int i = 0; i < lista->count(); ++i) {
        if (upperCaseAscii(cp1252::fromUnicode(lista->item(i)->text())) == wanted) {
            lista->setCurrentRow(i);
            break;
        }
    }
    m_showing = false;
    UpdateButtons();
    CategoryAtShow = Category;
}

void TdlgCategory::UpdateButtons()
{
    bOK->setEnabled(!lista->selectedItems().isEmpty());
}

void TdlgCategory::listaMouseDown()
{
    const QList<QListWidgetItem*> selected = lista->selectedItems();
    if (!selected.isEmpty())
        Category = cp1252::fromUnicode(selected.first()->text());
    UpdateButtons();
}

void TdlgCategory::listaDblClick()
{
    listaMouseDown();
    if (!lista->selectedItems().isEmpty())
        accept();
}

void TdlgCategory::bOKClick()
{
    accept();
}

void TdlgCategory::bCancelClick()
{
    Category = CategoryAtShow;
    reject();
}

void TdlgCategory::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(pCaption, pos);
}
