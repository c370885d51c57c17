#pragma once
// The layout of the main window: its components, captions, positions, fonts and colour schemes,
// the image list of its menus and the state of its save dialog.

#include "platform/dialogs.h"

#include <QIcon>
#include <QList>

class FontList;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class QWidget;
class SchemeBevel;
class SchemeBevelLabel;
class SchemeButton;
class SchemeCheckBox;
class SchemeGroupBox;
class SchemeNumberLabel;
class SchemePanel;
class SchemeShape;
class SchemeTabSet;
class SchemeUpDown;
class TrayIcon;

namespace Ui {

struct fMain
{
    QTreeWidget* tree = nullptr;
    QList<QIcon> ilIcons;
    TrayIcon* tray = nullptr;
    QMenu* popTray = nullptr;
    QMenu* miNote = nullptr;
    QMenu* miNew = nullptr;
    SchemeCheckBox* cbName = nullptr;
    FileDialogState dlgSave;

    SchemePanel* pCaption = nullptr;
    SchemeButton* bFeedback = nullptr;
    SchemeButton* bClose = nullptr;
    QWidget* pPages = nullptr;
    QStackedWidget* pcTabs = nullptr;
    QWidget* tsNotes = nullptr;
    QWidget* tsDefaults = nullptr;
    QWidget* tsSettings = nullptr;
    QWidget* tsAbout = nullptr;
    SchemePanel* pTabs = nullptr;
    SchemeTabSet* tsTabs = nullptr;
    SchemeButton* bFind = nullptr;
    SchemeButton* bNew = nullptr;
    SchemeButton* bExit = nullptr;

    SchemePanel* pNotes = nullptr;
    SchemeGroupBox* gbTree = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel10 = nullptr;

    SchemePanel* pDefaults = nullptr;
    SchemeGroupBox* gbDefaults = nullptr;
    SchemeBevel* bevela = nullptr;
    SchemeBevel* bevelb = nullptr;
    SchemeBevel* bevelc = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel1 = nullptr;
    QComboBox* cbCategory = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel2 = nullptr;
    FontList* cbFont = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel3 = nullptr;
    SchemeNumberLabel* numSize = nullptr;
    SchemeUpDown* spin = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel4 = nullptr;
    SchemeShape* colFont = nullptr;
    SchemeCheckBox* cbOntop = nullptr;
    SchemeCheckBox* cbEncrypted = nullptr;
    SchemeCheckBox* cbPlain = nullptr;
    SchemeCheckBox* cbToolbar = nullptr;
    SchemeBevel* bev = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel5 = nullptr;
    SchemeNumberLabel* numWidth = nullptr;
    SchemeUpDown* spinWidth = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel6 = nullptr;
    SchemeNumberLabel* numHeight = nullptr;
    SchemeUpDown* spinHeight = nullptr;

    SchemePanel* pSettings = nullptr;
    SchemeCheckBox* cbRegister = nullptr;
    SchemeCheckBox* cbIntegrate = nullptr;
    SchemeCheckBox* cbMinimized = nullptr;
    SchemeGroupBox* gbTray = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel7 = nullptr;
    QComboBox* cbLeftClick = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel8 = nullptr;
    QComboBox* cbRightClick = nullptr;
    SchemeBevelLabel* SmoothBeveledLabel9 = nullptr;
    QComboBox* cbMiddleClick = nullptr;
    SchemeCheckBox* cbDouble = nullptr;
    SchemeGroupBox* gbInternet = nullptr;
    SchemeCheckBox* cbAccept = nullptr;

    SchemePanel* pAbout = nullptr;
    SchemePanel* pAboutBox = nullptr;
    QLabel* iLogo = nullptr;
    QLabel* lURL = nullptr;
    SchemePanel* SmoothPanel1 = nullptr;
    QTextEdit* Memo1 = nullptr;

    // Tray menu items.
    QAction* DefaultCategory1 = nullptr;
    QAction* N4 = nullptr;
    QAction* FindNotes1 = nullptr;
    QAction* miOpen = nullptr;
    QAction* miFeedback = nullptr;
    QAction* N1 = nullptr;
    QAction* miExit = nullptr;

    // The notes tree's menus.
    QMenu* popCategory = nullptr;
    QAction* miSection = nullptr;
    QAction* miDelete = nullptr;
    QAction* miRename = nullptr;
    QAction* N3 = nullptr;
    QAction* ImportNote1 = nullptr;
    QMenu* popNote = nullptr;
    QAction* miRen = nullptr;
    QAction* miNoteCat = nullptr;
    QAction* N2 = nullptr;
    QAction* ImportNote2 = nullptr;
    QMenu* miExport = nullptr;
    QAction* toHTMHTMLFormat1 = nullptr;
    QAction* toRTFRichTextFormat1 = nullptr;
    QAction* toTXTTextFormat1 = nullptr;
    QAction* toNOTEformat1 = nullptr;

    // Builds the components into form, each named after its field; the tray icon shows nothing until
    // the window makes it visible.
    void setupUi(QWidget* form);
};

} // namespace Ui
