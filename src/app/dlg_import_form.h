#pragma once
// The layout of the import dialog: its components, captions, positions, fonts and colour schemes.

class QComboBox;
class QDialog;
class QLineEdit;
class SchemeBevelLabel;
class SchemeButton;
class SchemePanel;

namespace Ui {

struct dlgImport
{
    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel7 = nullptr;
    QLineEdit* eFile = nullptr;
    SchemeButton* SmoothButton1 = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel1 = nullptr;
    QComboBox* cbCategory = nullptr;
    SchemeButton* bCancel = nullptr;
    SchemeButton* bOK = nullptr;

    // Builds the components into form, each named after its field.
    void setupUi(QDialog* form);
};

} // namespace Ui
