#pragma once
// The layout of the find dialog: its components, captions, positions, fonts and colour schemes.

class QDialog;
class QLineEdit;
class QListWidget;
class SchemeBevelLabel;
class SchemeButton;
class SchemeCheckBox;
class SchemeGroupBox;
class SchemePanel;

namespace Ui {

struct dlgFind
{
    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel7 = nullptr;
    QLineEdit* eString = nullptr;
    SchemeButton* bFind = nullptr;
    SchemeCheckBox* cbCase = nullptr;
    SchemeCheckBox* cbNames = nullptr;
    SchemeGroupBox* gbTree = nullptr;
    QListWidget* lista = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel1 = nullptr;
    SchemeButton* bClose = nullptr;

    // Builds the components into form, each named after its field.
    void setupUi(QDialog* form);
};

} // namespace Ui
