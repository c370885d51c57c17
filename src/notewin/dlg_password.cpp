#include "notewin/dlg_password.h"

#include "notewin/formparts.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/editfocus.h"
#include "platform/formfont.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kWidth = 320;
constexpr int kDesignedHeight = 133;
constexpr int kEntryOnlyHeight = 110;
constexpr int kConfirmHeight = 160;
constexpr int kCaptionHeight = 21;
// Distances of the anchored components from the main panel's bottom and right edges, as laid out in
// the designed window.
constexpr int kWarnBottomGap = 12;
constexpr int kButtonBottomGap = 13;
constexpr int kButtonRightGap = 12;

QLineEdit* makePasswordEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFont(formfont::verdana());
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: yellow; "
                                       "lineedit-password-character: 42; }"));
    return edit;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TdlgPassword::TdlgPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPassword"));
    editfocus::selectAllOnCommandFocus();
    windowbehaviour::makeFrameless(this);
    // Asked for while a pinned note may cover the screen's centre: kept under it, the modal dialog
    // would be out of sight and the program would seem to hang.
    windowbehaviour::makeStayOnTop(this);
    setFont(formfont::verdana());
    resize(kWidth, kDesignedHeight);

    pCaption = makeDialogCaption(QStringLiteral("Password..."), this);
    connect(pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });

    pMain = new SchemePanel(this);

    lPass1 = new SchemeBevelLabel(QStringLiteral("Password"), pMain);
    lPass1->setGeometry(8, 12, 117, 20);
    lPass1->setEnabled(false);
    ePass1 = makePasswordEdit(pMain);
    ePass1->setGeometry(128, 12, 181, 21);

    lPass2 = new SchemeBevelLabel(QStringLiteral("Re-type Password"), pMain);
    lPass2->setGeometry(8, 44, 117, 20);
    lPass2->setEnabled(false);
    ePass2 = makePasswordEdit(pMain);
    ePass2->setGeometry(128, 44, 181, 21);

    lWarn = new SchemeBevelLabel(QStringLiteral("Warning! Click Here"), pMain);
    lWarn->setBevel(BevelStyle::None);
    lWarn->setTextShadow(false);
    lWarn->setCursor(Qt::PointingHandCursor);
    QFont warnFont = formfont::verdana();
    warnFont.setUnderline(true);
    lWarn->setFont(warnFont);
    lWarn->setTextColor(Qt::red);
    connect(lWarn, &SchemeControl::clicked, this, &TdlgPassword::lWarnClick);

    bCancel = makeDialogButton(QStringLiteral("Cancel"), pMain);
    connect(bCancel, &SchemeControl::clicked, this, &TdlgPassword::bCancelClick);
    bOK = makeDialogButton(QStringLiteral("OK"), pMain);
    connect(bOK, &SchemeControl::clicked, this, &TdlgPassword::bOKClick);

    setTabOrder(ePass1, ePass2);
    connect(ePass1, &QLineEdit::textChanged, this, &TdlgPassword::ePass1Change);
    connect(ePass2, &QLineEdit::textChanged, this, &TdlgPassword::ePass2Change);
    ePass1->installEventFilter(this);
    ePass2->installEventFilter(this);

    FormCreate();
}

void TdlgPassword::FormCreate()
{
    windowbehaviour::centerOnPrimaryScreen(this);
    Password1.clear();
    Password2.clear();
}

void TdlgPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgPassword::FormShow()
{
    ePass1->setFocus();
    if (EntryOnly) {
        lPass2->hide();
        ePass2->hide();
        lWarn->hide();
        resize(kWidth, kEntryOnlyHeight);
    } else {
        resize(kWidth, kConfirmHeight);
        lPass2->show();
        ePass2->show();
        lWarn->show();
    }
    UpdateOKButton();
}

void TdlgPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeAnchored();
}

void TdlgPassword::placeAnchored()
{
    pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    pMain->setGeometry(0, kCaptionHeight, width(), height() - kCaptionHeight);
    const int h = pMain->height();
    const int w = pMain->width();
    lWarn->setGeometry(8, h - kWarnBottomGap - 20, 113, 20);
    bOK->setGeometry(w - kButtonRightGap - 83, h - kButtonBottomGap - 23, 83, 23);
    bCancel->setGeometry(bOK->x() - 88, bOK->y(), 83, 23);
}

void TdlgPassword::UpdateOKButton()
{
    if (EntryOnly)
        bOK->setEnabled(!ePass1->text().isEmpty());
    else
        bOK->setEnabled(!ePass1->text().isEmpty() && ePass1->text() == ePass2->text());
}

void TdlgPassword::ePass1Change(const QString& text)
{
    Password1 = text;
    UpdateOKButton();
}

void TdlgPassword::ePass2Change(const QString& text)
{
    Password2 = text;
    UpdateOKButton();
}

bool TdlgPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ePass1 || watched == ePass2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return watched == ePass1 ? ePass1KeyPress(key) : ePass2KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TdlgPassword::ePass1KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key)) {
        if (EntryOnly)
            bOKClick();
        else
            ePass2->setFocus();
        return true;
    }
    return false;
}

bool TdlgPassword::ePass2KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key)) {
        bOKClick();
        return true;
    }
    return false;
}

void TdlgPassword::bOKClick()
{
    if (EntryOnly || Password1 == Password2) {
        accept();
        return;
    }
    Dialogs::instance().error(QStringLiteral("Re-entered password does not match the first password"));
}

void TdlgPassword::bCancelClick()
{
    reject();
}

void TdlgPassword::lWarnClick()
{
    Dialogs::instance().warning(QStringLiteral("Password-protected notes are encrypted with\r\n"
                                               "the specified password. If you forget the\r\n"
                                               "password, the contents of the note cannot\r\n"
                                               "be recovered. (It's not simple XOR)"));
}

void TdlgPassword::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(pCaption, pos);
}

QByteArray AskPassword(bool confirm)
{
    TdlgPassword dialog;
    dialog.EntryOnly = !confirm;
    if (dialog.exec() != QDialog::Accepted)
        return QByteArray();
    return PasswordBytes(dialog.Password1);
}

QByteArray PasswordBytes(const QString& password)
{
    // Stored notes were locked with the code page's bytes; a character it lacks would become '?'
    // and let in any other password of that length.
    return cp1252::canEncode(password) ? cp1252::fromUnicode(password) : password.toUtf8();
}
