#pragma once
// The layout of the password dialog: its components, captions, positions, fonts and colour schemes.

class QDialog;
class QLineEdit;
class SchemeBevelLabel;
class SchemeButton;
class SchemePanel;

namespace Ui {

struct dlgPassword
{
    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeBevelLabel* lPass1 = nullptr;
    QLineEdit* ePass1 = nullptr;
    SchemeBevelLabel* lPass2 = nullptr;
    QLineEdit* ePass2 = nullptr;
    SchemeBevelLabel* lWarn = nullptr;
    SchemeButton* bCancel = nullptr;
    SchemeButton* bOK = nullptr;

    // Builds the components into form, each named after its field. The anchored ones (the warning
    // and the buttons) are placed by the dialog whenever its height changes.
    void setupUi(QDialog* form);
};

} // namespace Ui
