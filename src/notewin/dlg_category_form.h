#pragma once
// The layout of the change-category dialog: its components, captions, positions, fonts and colour
// schemes.

class QDialog;
class SchemeButton;
class SchemeGroupBox;
class SchemePanel;

namespace notewin {
class CategoryListBox;
}

namespace Ui {

struct dlgCategory
{
    SchemePanel* pCaption = nullptr;
    SchemePanel* pMain = nullptr;
    SchemeGroupBox* SmoothGroupBox1 = nullptr;
    notewin::CategoryListBox* lista = nullptr;
    SchemeButton* bCancel = nullptr;
    SchemeButton* bOK = nullptr;

    // Builds the components into form, each named after its field.
    void setupUi(QDialog* form);
};

} // namespace Ui
