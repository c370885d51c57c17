#pragma once
// The layout of the send-note dialog: its components, captions, positions, fonts and colour schemes.

class QComboBox;
class QDialog;
class SchemeBevelLabel;
class SchemeButton;
class SchemeGroupBox;
class SchemePanel;
class SchemeRadioButton;

namespace Ui {

struct dlgTransfer
{
    SchemePanel* pCaption = nullptr;
    SchemeButton* bClose = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel7 = nullptr;
    QComboBox* cbReceivers = nullptr;
    SchemeGroupBox* gbTray = nullptr;
    SchemeRadioButton* rbSend = nullptr;
    SchemeButton* bDoSend = nullptr;
    SchemeRadioButton* rbConnect = nullptr;
    SchemeRadioButton* rbDone = nullptr;
    SchemeButton* bDoClose = nullptr;

    // Builds the components into form, each named after its field.
    void setupUi(QDialog* form);
};

} // namespace Ui
