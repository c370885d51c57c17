#pragma once
// The main window: caption panel, the Notes, Defaults, Settings and About pages, the bottom bar
// with its tab strip, the tray icon and its menu. It lives from the program's start to its end;
// closing it ends the program. Its layout is in src/forms/main_form.cpp.

#include "app/noteoperations.h"
#include "app/settingsfile.h"
#include "platform/core/programfolder.h"

#include "notewin/manager.h"
#include "platform/dialogs.h"
#include "platform/trayeventsource.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <memory>

class FontList;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTextEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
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

class TfMain final : public QWidget, public MainWindowServices
{
    Q_OBJECT
public:
    // The tray actions, numbered as the items of cbLeftClick, cbMiddleClick and cbRightClick.
    enum TrayAction
    {
        OpenProgramAction = 0,
        NewNoteAction = 1,
        PopupMenuAction = 2
    };

    // The page indexes of pcTabs and tsTabs.
    enum Page
    {
        NotesPage = 0,
        DefaultsPage = 1,
        SettingsPage = 2,
        AboutPage = 3
    };

    // Creates the window and runs its start-up (FormCreate); firstParameter, when given, is acted
    // on at its end. Without a tray source, the real tray.
    TfMain(const ProgramFolder& folder, NoteOperations& notes, const QString& firstParameter,
           std::unique_ptr<TrayEventSource> traySource = nullptr);
    ~TfMain() override;

    // Whether start-up asked for the window to stay hidden (Start Minimized with a settings file).
    bool startsHidden() const { return m_startsHidden; }

    // Interprets one command text (UTF-8) of the command line or of a hand-over.
    void HandleCommandLine(const QByteArray& text);
    // A hand-over from a second start: at most 256 characters of UTF-8 text.
    void WMCopyData(const QByteArray& text);

    // Ends the program as Exit does, without its question: termination signals and the end of the
    // desktop session.
    void EndProgram();

    void LoadSettings();
    void SaveSettings();

    // A full build (tree, NoteFiles, both tray note menus) or a tree-only build.
    void RebuildNotesTree(bool full);

    // Shows the window and hides the tray icon (the tray's "Open Program", "/SHOW").
    void ShowProgram();

    // Enables the tree menus' items for the selected node.
    void UpdateTreeMenus();

    const ProgramFolder& programFolder() const { return m_folder; }

    // The tray icon and its menu. trayMouseUp's sender is the tray icon, or null when the call comes
    // from trayDblClick.
    void DoTrayAction(int action);
    void trayMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void trayDblClick();
    void miOpenClick();
    void miNewClick();
    void OpenNoteMenuClick(QAction* sender);
    void NewNoteInCategoryClick(QAction* sender);

    // What the note windows use of the main window.
    void rebuildNotesTree() override;
    bool promptForName() const override;
    FileDialogState& saveDialogState() override;
    QList<QByteArray> categoryNames() const override;

    // The components other parts of the program use.
    QTreeWidget* tree = nullptr;
    QList<QIcon> ilIcons;
    TrayIcon* tray = nullptr;
    QMenu* popTray = nullptr;
    QMenu* miNote = nullptr;
    QMenu* miNew = nullptr;
    SchemeCheckBox* cbName = nullptr;
    FileDialogState dlgSave;

    // The rest of the form's components (created by createComponents).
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

    // The maker's web address, shown and opened by the About page's link.
    static const char* const MakerWebAddress;
    // The maker's feedback script, handed to the feedback library.
    static const char* const FeedbackScriptAddress;

Q_SIGNALS:
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout of the form (src/forms/main_form.cpp).
    void createComponents();
    void bindEvents();

    void FormCreate(const QString& firstParameter);
    bool FormCloseQuery();
    void FormClose();
    void pCaptionMouseDown(Qt::MouseButton button);
    void tsTabsMouseUp();
    void bCloseClick();
    void bExitClick();
    void lURLClick();
    void cbRegisterClick();
    void bFeedbackClick();
    void tsNotesShow();
    void bFindClick();
    void showPage(int index);

    // The Defaults and Settings pages (main_defaults.cpp).
    void bindDefaultsEvents();

    // The Notes page (main_notes.cpp).
    void bindNotesPage();
    QTreeWidgetItem* selectedNode() const;
    void treeChange();
    void treeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void treeDblClick();
    void bSectionClick();
    void bDeleteClick();
    void bRenameClick();
    void bRenClick();
    void bNewClick();
    void bExportClick(QAction* sender);
    void bNoteCatClick();
    void bImportClick();
    void tsDefaultsShow();
    void ShowDefaults();
    void spinMouseDown(SchemeUpDown* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void spinMouseUp(QPoint pos);
    void spinWidthMouseUp(QPoint pos);
    void spinHeightMouseUp(QPoint pos);
    void colFontMouseUp(QPoint pos);
    void cbFontChange();
    void cbCategoryChange();
    void cbOntopClick();
    void cbNameClick();
    void cbRightClickClick();

    // The Settings page and DefaultNote as the settings file holds them.
    ProgramSettings settingsFromControls() const;
    void settingsToControls(const ProgramSettings& settings);

    ProgramFolder m_folder;
    NoteOperations& m_notes;
    bool FLoading = false;
    bool m_startsHidden = false;
    // The tray icon popped its menu up on the right button's press; its release must not pop up a
    // second one.
    bool m_menuPoppedOnRightPress = false;
};

// The one main window, while it exists.
extern TfMain* fMain;
