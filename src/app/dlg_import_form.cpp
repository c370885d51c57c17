/*
 * Builds the controls of the import dialog in code and stores each in its field for TdlgImport,
 * which connects them. The category box is left empty here, because its items come from the notes
 * tree.
 */
#include "app/dlg_import_form.h"

#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/formpieces.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

void Ui::dlgImport::setupUi(QDialog* form)
{
    // Has to run first: it is given pCaption and pMain, which are null before it, and the controls
    // below are made inside pMain.
    formpieces::dialogFrame(form, QStringLiteral("dlgImport"), QStringLiteral("Import Note..."), 414, 106, pCaption,
                            pMain);
    SmoothBeveledLabel7 = formpieces::fieldLabel(pMain, QStringLiteral("SmoothBeveledLabel7"),
                                                 QStringLiteral("File Name"), QRect(8, 12, 77, 20));
    eFile = formpieces::edit(pMain, QStringLiteral("eFile"), QRect(92, 12, 245, 21));
    SmoothButton1 =
        formpieces::button(pMain, QStringLiteral("SmoothButton1"), QStringLiteral("Browse"), QRect(344, 10, 62, 23));

    SmoothBeveledLabel1 = formpieces::fieldLabel(pMain, QStringLiteral("SmoothBeveledLabel1"),
                                                 QStringLiteral("Category"), QRect(8, 46, 77, 20));
    cbCategory = new QComboBox(pMain);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    // The user can only pick an item, not type one, so the current text is an offered category
    // whenever the index is not -1.
    cbCategory->setEditable(false);
    cbCategory->setGeometry(92, 46, 113, 21);
    cbCategory->setFont(formfont::verdana());
    cbCategory->setStyleSheet(formpieces::blackListStyle("QComboBox"));

    // The two buttons stand side by side: Cancel ends at 235 + 83 = 318 and OK starts at 323.
    // Moving or widening one means shifting the other.
    bCancel = formpieces::button(pMain, QStringLiteral("bCancel"), QStringLiteral("Cancel"), QRect(235, 49, 83, 23));
    bOK = formpieces::button(pMain, QStringLiteral("bOK"), QStringLiteral("OK"), QRect(323, 49, 83, 23));
    for (QWidget* b : {static_cast<QWidget*>(bCancel), static_cast<QWidget*>(bOK)})
        anchors::anchor(b, anchors::Right | anchors::Bottom);

    // The file name comes first in the tab order.
    QWidget::setTabOrder(eFile, cbCategory);
}
