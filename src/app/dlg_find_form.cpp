/*
 * Builds the controls of the find dialog in code and stores each in its field, where TdlgFind
 * reads them and connects their signals. The frame comes first, then the search row, the option
 * boxes, the result list in its group and the bottom row. No searching happens here, but two
 * settings steer it: the list's unsorted order and the names box starting checked.
 */
#include "app/dlg_find_form.h"

#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/formpieces.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemegroupbox.h"
#include "platform/schemepanel.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

void Ui::dlgFind::setupUi(QDialog* form)
{
    // pCaption and pMain are null until this call, and the later controls are made inside pMain or
    // gbTree, so the frame has to be built first.
    formpieces::dialogFrame(form, QStringLiteral("dlgFind"), QStringLiteral("Find Note..."), 404, 310, pCaption, pMain);
    SmoothBeveledLabel7 = formpieces::fieldLabel(pMain, QStringLiteral("SmoothBeveledLabel7"), QStringLiteral("String"),
                                                 QRect(8, 12, 37, 20));
    eString = formpieces::edit(pMain, QStringLiteral("eString"), QRect(48, 12, 279, 21));
    // The edit is anchored on both sides and the Find button only on the right, so that a wider
    // form lengthens the edit and the button moves along.
    anchors::anchor(eString, anchors::Left | anchors::Top | anchors::Right);

    bFind = formpieces::button(pMain, QStringLiteral("bFind"), QStringLiteral("Find"), QRect(334, 10, 62, 23));
    anchors::anchor(bFind, anchors::Top | anchors::Right);

    cbCase = new SchemeCheckBox(QStringLiteral("Case Sensitive"), pMain);
    cbCase->setObjectName(QStringLiteral("cbCase"));
    cbCase->setGeometry(9, 40, 108, 21);
    cbNames = new SchemeCheckBox(QStringLiteral("Include Note Names"), pMain);
    cbNames->setObjectName(QStringLiteral("cbNames"));
    cbNames->setGeometry(257, 40, 140, 21);
    // Checked from the start, so a first search also tests the names of the notes.
    cbNames->setChecked(true);

    gbTree = new SchemeGroupBox(QStringLiteral(" Search Results (double-click a note to open it) "), pMain);
    gbTree->setObjectName(QStringLiteral("gbTree"));
    gbTree->setGeometry(11, 68, 384, 181);
    anchors::anchor(gbTree, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);
    lista = new QListWidget(gbTree);
    lista->setObjectName(QStringLiteral("lista"));
    // Counted from the group box, not from pMain: 16 + 353 = 369 of its 384 leaves 15 at the
    // right.
    lista->setGeometry(16, 20, 353, 144);
    lista->setFont(formfont::verdana());
    lista->setFrameShape(QFrame::NoFrame);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // TdlgFind::searchStep appends results as they are found; sorting would break the tree order
    // they come in.
    lista->setSortingEnabled(false);
    lista->setStyleSheet(formpieces::blackListStyle("QListWidget"));
    anchors::anchor(lista, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);

    SmoothBeveledLabel1 = formpieces::fieldLabel(pMain, QStringLiteral("SmoothBeveledLabel1"),
                                                 QStringLiteral("Note: Encrypted Notes will not be included in search"),
                                                 QRect(8, 260, 301, 20));
    anchors::anchor(SmoothBeveledLabel1, anchors::Left | anchors::Bottom);

    bClose = formpieces::button(pMain, QStringLiteral("bClose"), QStringLiteral("Close"), QRect(313, 257, 83, 23));
    anchors::anchor(bClose, anchors::Right | anchors::Bottom);

    for (SchemeCheckBox* box : {cbCase, cbNames}) {
        box->setFont(formfont::verdana());
        box->setTextColor(Qt::white);
    }
    gbTree->setFont(formfont::verdana());
    gbTree->setTextColor(Qt::white);
    // The edit comes first in the tab order.
    QWidget::setTabOrder(eString, lista);
}
