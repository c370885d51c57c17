/*
 * Lays out the send-note dialog: a caption with its own close button, and below it a panel with
 * the receiver box and a group of status lines. The widgets are children of the part they lie in,
 * so positions count from that part's corner and Qt deletes them with the dialog. Which line is
 * marked and which button is enabled or visible is left to TdlgTransfer, which sets this on every
 * showing.
 */
#include "notewin/dlg_transfer_form.h"

#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/formpieces.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemegroupbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QComboBox>
#include <QDialog>

namespace {

constexpr int kWidth = 266;
constexpr int kHeight = 190;
constexpr int kCaptionHeight = 21;

SchemeButton* statusButton(const QString& name, const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* button = formpieces::makeDialogButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// The radio buttons serve as progress marks: ShowStep checks and enables the line of the current
// step, and no handler is connected to them.
SchemeRadioButton* statusLine(const QString& name, const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* line = new SchemeRadioButton(text, parent);
    line->setObjectName(name);
    line->setGeometry(geometry);
    line->setTextColor(Qt::white);
    return line;
}

} // namespace

void Ui::dlgTransfer::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("dlgTransfer"));
    windowbehaviour::makeFrameless(dialog);
    dialog->setFont(formfont::verdana());
    dialog->resize(kWidth, kHeight);

    pCaption = formpieces::makeDialogCaption(QStringLiteral("Transfer Note..."), dialog);
    pCaption->setObjectName(QStringLiteral("pCaption"));
    pCaption->setGeometry(0, 0, kWidth, kCaptionHeight);

    bClose = new SchemeButton(QStringLiteral("X"), pCaption);
    bClose->setObjectName(QStringLiteral("bClose"));
    // The button lies inside the caption and ends at 243 + 21 = 264, 2 pixels before the right
    // edge. It is anchored there because the dialog stretches the caption to the window's width.
    bClose->setGeometry(243, 1, 21, 18);
    bClose->setToolTip(QStringLiteral("Close"));
    QFont closeFont = formfont::verdana(formfont::Size::points(10));
    closeFont.setBold(true);
    bClose->setFont(closeFont);
    bClose->setTextColor(Qt::white);
    bClose->setHoverTextColor(Qt::black);
    anchors::anchor(bClose, anchors::Top | anchors::Right);

    pMain = new SchemePanel(dialog);
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setGeometry(0, kCaptionHeight, kWidth, kHeight - kCaptionHeight);

    SmoothBeveledLabel7 = new SchemeBevelLabel(QStringLiteral("Orvik Nick or IP"), pMain);
    SmoothBeveledLabel7->setObjectName(QStringLiteral("SmoothBeveledLabel7"));
    SmoothBeveledLabel7->setGeometry(8, 12, 105, 20);
    SmoothBeveledLabel7->setTextColor(Qt::white);
    SmoothBeveledLabel7->setEnabled(false);

    cbReceivers = new QComboBox(pMain);
    cbReceivers->setObjectName(QStringLiteral("cbReceivers"));
    // The dialog listens to editTextChanged, which needs an editable box.
    cbReceivers->setEditable(true);
    // Enter would otherwise add the typed text to the drop-down list; the text itself stays in the
    // edit, where currentText finds it.
    cbReceivers->setInsertPolicy(QComboBox::NoInsert);
    cbReceivers->setGeometry(116, 10, 137, 21);
    cbReceivers->setFont(formfont::verdana());
    // An editable combo box types into an inner QLineEdit, so the colours have to name that as
    // well.
    cbReceivers->setStyleSheet(QStringLiteral("QComboBox, QComboBox QLineEdit { background: black; color: yellow; }"));

    gbTray = new SchemeGroupBox(QStringLiteral(" Status "), pMain);
    gbTray->setObjectName(QStringLiteral("gbTray"));
    // The right edge, 10 + 243 = 253, is level with that of the receiver box, 116 + 137.
    gbTray->setGeometry(10, 44, 243, 113);
    gbTray->setBevel(BevelStyle::Raised);
    gbTray->setTextColor(Qt::white);

    // The lines follow the order of the steps from top to bottom, 28 pixels apart at 24, 52 and
    // 80.
    rbSend = statusLine(QStringLiteral("rbSend"), QStringLiteral("Enter Receiver and click"), gbTray,
                        QRect(12, 24, 165, 20));
    bDoSend = statusButton(QStringLiteral("bDoSend"), QStringLiteral("Send"), gbTray, QRect(176, 20, 53, 23));
    rbConnect = statusLine(QStringLiteral("rbConnect"), QStringLiteral("Connect..."), gbTray, QRect(12, 52, 121, 20));
    rbDone = statusLine(QStringLiteral("rbDone"), QStringLiteral("Send Note..."), gbTray, QRect(12, 80, 145, 20));
    // UpdateState shows this button in step 3 only. Its right edge, 160 + 69 = 229, matches that
    // of Send, 176 + 53.
    bDoClose = statusButton(QStringLiteral("bDoClose"), QStringLiteral("Close"), gbTray, QRect(160, 76, 69, 23));
}
