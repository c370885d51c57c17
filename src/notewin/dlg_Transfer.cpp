#include "notewin/dlg_Transfer.h"

#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemepanel.h"
#include "platform/windowbehaviour.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>

unsigned char TransferStep = 0;
TdlgTransfer* dlgTransfer = nullptr;

namespace {

constexpr int kCaptionHeight = 21;
constexpr int kStepPauseMs = 2000;

} // namespace

TdlgTransfer::TdlgTransfer(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui>())
{
    ui->setupUi(this);
    m_pause = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); };
    connect(ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { pCaptionMouseDown(button, pos); });
    connect(ui->bClose, &SchemeControl::clicked, this, &TdlgTransfer::bCloseClick);
    connect(ui->bDoClose, &SchemeControl::clicked, this, &TdlgTransfer::bDoCloseClick);
    connect(ui->bDoSend, &SchemeControl::clicked, this, &TdlgTransfer::bDoSendClick);
    connect(ui->cbReceivers, &QComboBox::editTextChanged, this, &TdlgTransfer::cbReceiversChange);
    FormCreate();
}

TdlgTransfer::~TdlgTransfer()
{
    FreeNoteRecord(Note);
    if (dlgTransfer == this)
        dlgTransfer = nullptr;
}

void TdlgTransfer::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void TdlgTransfer::FormCreate()
{
    windowbehaviour::centerOnPrimaryScreen(this);
    InitNoteRecord(DefaultNote, Note);
}

void TdlgTransfer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui->pCaption->setGeometry(0, 0, width(), kCaptionHeight);
    ui->pMain->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}

void TdlgTransfer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgTransfer::FormShow()
{
    TransferStep = 0;
    ui->rbConnect->setText(QStringLiteral("Connect..."));
    ui->rbDone->setText(QStringLiteral("Send Note..."));
    UpdateState();
    ui->cbReceivers->setFocus();
}

void TdlgTransfer::ShowStep(int step)
{
    SchemeRadioButton* const lines[] = {ui->rbSend, ui->rbConnect, ui->rbDone};
    for (int i = 1; i <= 3; ++i) {
        SchemeRadioButton* line = lines[i - 1];
        line->setChecked(i == step);
        line->setEnabled(i == step);
    }
    ui->cbReceivers->setEnabled(step == 1);
}

void TdlgTransfer::UpdateState()
{
    // Step n of the state marks status line n + 1; the last step marks none.
    ShowStep(TransferStep + 1);
    const bool waiting = TransferStep == 0;
    const QString receiver = ui->cbReceivers->currentText();
    const bool named = std::any_of(receiver.begin(), receiver.end(), [](QChar c) { return c.unicode() > ' '; });
    ui->bDoSend->setEnabled(waiting && named);
    ui->bDoClose->setVisible(TransferStep == 3);
}

void TdlgTransfer::cbReceiversChange()
{
    UpdateState();
}

void TdlgTransfer::enterStep(int step)
{
    TransferStep = static_cast<unsigned char>(step);
    UpdateState();
}

void TdlgTransfer::bDoSendClick()
{
    // The sending is only simulated: two pauses, each step painted before it.
    QCoreApplication::processEvents();
    enterStep(1);
    QCoreApplication::processEvents();
    m_pause(kStepPauseMs);
    enterStep(2);
    QCoreApplication::processEvents();
    m_pause(kStepPauseMs);
    enterStep(3);
}

void TdlgTransfer::bCloseClick()
{
    reject();
}

void TdlgTransfer::bDoCloseClick()
{
    reject();
}

void TdlgTransfer::pCaptionMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(ui->pCaption, pos);
}
