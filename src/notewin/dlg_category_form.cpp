/*
 * Lays out the change-category dialog as nested widgets: the main panel in the form, the group box
 * and buttons in the panel, the list in the group box. Positions therefore count from the parent's
 * corner, and Qt deletes the whole tree with the form. The fields are null until setupUi has run.
 */
#include "notewin/dlg_category_form.h"

#include "notewin/categorylistbox.h"

#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/formpieces.h"
#include "platform/schemebutton.h"
#include "platform/schemegroupbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QDialog>

namespace {

constexpr int kWidth = 282;
constexpr int kHeight = 229;
constexpr int kCaptionHeight = 21;

SchemeButton* makeButton(const QString& name, const QString& text, QWidget* parent, int left)
{
    SchemeButton* button = formpieces::makeDialogButton(text, parent);
    button->setObjectName(name);
    // In the 208 pixel high panel the buttons end at 176 + 23 = 199. OK, at left 191, ends at 274,
    // level with the group box (8 + 266), and Cancel ends 5 pixels before OK.
    button->setGeometry(left, 176, 83, 23);
    anchors::anchor(button, anchors::Right | anchors::Bottom);
    return button;
}

} // namespace

void Ui::dlgCategory::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("dlgCategory"));
    windowbehaviour::makeFrameless(form);
    form->setFont(formfont::verdana());
    form->resize(kWidth, kHeight);

    pCaption = formpieces::makeDialogCaption(QStringLiteral("Change Category ..."), form);
    pCaption->setObjectName(QStringLiteral("pCaption"));

    pMain = new SchemePanel(form);
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setGeometry(0, kCaptionHeight, kWidth, kHeight - kCaptionHeight);

    // The group box sits 24 pixels below the window's top edge.
    SmoothGroupBox1 = new SchemeGroupBox(QStringLiteral(" Categories "), pMain);
    SmoothGroupBox1->setObjectName(QStringLiteral("SmoothGroupBox1"));
    // The panel starts below the caption, so the top is 24 - 21 = 3; the box ends at 167, 9 pixels
    // above the buttons.
    SmoothGroupBox1->setGeometry(8, 24 - kCaptionHeight, 266, 164);
    SmoothGroupBox1->setTextColor(Qt::white);
    anchors::anchor(SmoothGroupBox1, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);

    lista = new notewin::CategoryListBox(SmoothGroupBox1);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setGeometry(12, 16, 241, 137);
    // TdlgCategory reads only the first selected item, which relies on there being at most one.
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setFont(formfont::verdana(formfont::Size::points(10)));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setStyleSheet(QStringLiteral("QListWidget { background: black; color: yellow; }"
                                        "QListWidget::item { height: 16px; }"));
    anchors::anchor(lista, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);

    bCancel = makeButton(QStringLiteral("bCancel"), QStringLiteral("Cancel"), pMain, 103);
    bOK = makeButton(QStringLiteral("bOK"), QStringLiteral("OK"), pMain, 191);
}
