#pragma once
// The layout of the rich-text sheet: its formatting toolbar, the rich edit under it and the edit's
// context menu.

class QAction;
class QFrame;
class QMenu;
class RichEdit;
class SchemeFlatButton;
class SchemePanel;

namespace Ui {

struct frameSheetRich
{
    SchemePanel* pToolbar = nullptr;
    SchemeFlatButton* bArrowShow = nullptr;
    SchemeFlatButton* bArrowHide = nullptr;
    SchemeFlatButton* bCut = nullptr;
    SchemeFlatButton* bCopy = nullptr;
    SchemeFlatButton* bPaste = nullptr;
    SchemeFlatButton* bUndo = nullptr;
    SchemeFlatButton* bBold = nullptr;
    SchemeFlatButton* bItalic = nullptr;
    SchemeFlatButton* bUnderline = nullptr;
    SchemeFlatButton* bFont = nullptr;
    SchemeFlatButton* bColor = nullptr;
    SchemeFlatButton* bLeft = nullptr;
    SchemeFlatButton* bCenter = nullptr;
    SchemeFlatButton* bRight = nullptr;
    SchemeFlatButton* bBullets = nullptr;
    RichEdit* Editor = nullptr;
    QMenu* pop = nullptr;
    QAction* miCut = nullptr;
    QAction* miCopy = nullptr;
    QAction* miPaste = nullptr;
    QAction* miSelect = nullptr;

    // The toolbar's heights, shown and hidden (the arrow button alone).
    static constexpr int kToolbarHeight = 29;
    static constexpr int kHiddenToolbarHeight = 12;

    // Builds the components into form, each named after its field. The alignment buttons carry
    // their alignment as their tag.
    void setupUi(QFrame* form);
};

} // namespace Ui
