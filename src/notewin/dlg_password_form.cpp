/*
 * Creates the password dialog's widgets and stores them in the struct, whose fields are null until
 * setupUi has run. Only the field labels and edits get their positions here; the main panel, the
 * warning and the buttons wait for the dialog's first resize event. Both forms of the dialog share
 * this one set of widgets, and the dialog hides what the entry-only form does not need.
 */
#include "notewin/dlg_password_form.h"

#include "platform/formfont.h"
#include "platform/formpieces.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QDialog>
#include <QLineEdit>

namespace {

constexpr int kWidth = 320;
// Only a starting height: TdlgPassword resizes the window to 110 or 160 each time it is shown.
constexpr int kDesignedHeight = 133;

QLineEdit* makePasswordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The echo mode changes only what is drawn; text() still returns the typed characters, which
    // the dialog compares and copies.
    edit->setEchoMode(QLineEdit::Password);
    edit->setFont(formfont::verdana());
    edit->setFrame(false);
    // Character code 42 is the asterisk, so each typed character shows as "*".
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: yellow; "
                                       "lineedit-password-character: 42; }"));
    return edit;
}

SchemeBevelLabel* makeFieldLabel(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* label = new SchemeBevelLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(8, top, 117, 20);
    label->setEnabled(false);
    return label;
}

} // namespace

void Ui::dlgPassword::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("dlgPassword"));
    windowbehaviour::makeFrameless(form);
    // Asked for while a pinned note may cover the screen's centre: kept under it, the modal dialog
    // would be out of sight and the program would seem to hang.
    windowbehaviour::makeStayOnTop(form);
    form->setFont(formfont::verdana());
    form->resize(kWidth, kDesignedHeight);

    pCaption = formpieces::makeDialogCaption(QStringLiteral("Password..."), form);
    pCaption->setObjectName(QStringLiteral("pCaption"));

    pMain = new SchemePanel(form);
    pMain->setObjectName(QStringLiteral("pMain"));

    lPass1 = makeFieldLabel(pMain, QStringLiteral("lPass1"), QStringLiteral("Password"), 12);
    ePass1 = makePasswordEdit(pMain, QStringLiteral("ePass1"));
    // The labels end at 8 + 117 = 125, 3 pixels before the edits, and the edits end at 309 of the
    // window's 320. The second row lies 32 pixels below the first.
    ePass1->setGeometry(128, 12, 181, 21);

    lPass2 = makeFieldLabel(pMain, QStringLiteral("lPass2"), QStringLiteral("Re-type Password"), 44);
    ePass2 = makePasswordEdit(pMain, QStringLiteral("ePass2"));
    ePass2->setGeometry(128, 44, 181, 21);

    lWarn = new SchemeBevelLabel(QStringLiteral("Warning! Click Here"), pMain);
    lWarn->setObjectName(QStringLiteral("lWarn"));
    lWarn->setBevel(BevelStyle::None);
    lWarn->setTextShadow(false);
    lWarn->setCursor(Qt::PointingHandCursor);
    // A local copy is underlined, so the other widgets keep the plain font.
    QFont warnFont = formfont::verdana();
    warnFont.setUnderline(true);
    lWarn->setFont(warnFont);
    lWarn->setTextColor(Qt::red);

    bCancel = formpieces::makeDialogButton(QStringLiteral("Cancel"), pMain);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bOK = formpieces::makeDialogButton(QStringLiteral("OK"), pMain);
    bOK->setObjectName(QStringLiteral("bOK"));

    // Tab goes from the first edit straight to the second; in the entry-only form Qt passes over
    // the hidden one.
    QWidget::setTabOrder(ePass1, ePass2);
}
