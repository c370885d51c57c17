#pragma once
// The main window: caption panel, the Notes, Defaults, Settings and About pages, the bottom bar
// with its tab strip, the tray icon and its menu. It lives from the program's start to its end;
// closing it ends the program. Its layout is in main_form.cpp; the tests find its
// components by their object names.

#include "app/noteoperations.h"
#include "app/settingsfile.h"
#include "platform/core/programfolder.h"

#include "notewin/manager.h"
#include "platform/dialogs.h"
#include "platform/trayeventsource.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class SchemeUpDown;

namespace Ui {
struct fMain;
}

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

    // Interprets one command text of the command line or of a hand-over (a path in it as the
    // system's bytes, see nativepath).
    void HandleCommandLine(const QByteArray& text);
    // A hand-over from a second start, its text whole.
    void WMCopyData(const QByteArray& text);

    // Ends the program as Exit does, without its question: termination signals and the end of the
    // desktop session.
    void EndProgram();

    // A full build (tree, NoteFiles, both tray note menus) or a tree-only build.
    void RebuildNotesTree(bool full);

    // Enables the tree menus' items for the selected node.
    void UpdateTreeMenus();

    // Does what a tray button is set to do (TrayAction).
    void DoTrayAction(int action);

    // The notes tree, which the find dialog lists the notes of.
    QTreeWidget* notesTree() const;

    // What the note windows use of the main window.
    void rebuildNotesTree() override;
    bool promptForName() const override;
    FileDialogState& saveDialogState() override;
    QList<QByteArray> categoryNames() const override;

    // The maker's web address, shown and opened by the About page's link.
    static const char* const MakerWebAddress;
    // The maker's feedback script, handed to the feedback library.
    static const char* const FeedbackScriptAddress;

Q_SIGNALS:
    // The window was closed: the program ends; everything saved is false when a note, the settings
    // file or categories.ini could not be written (each was shown in an error box).
    void closed(bool everythingSaved);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindEvents();

    void LoadSettings();
    void SaveSettings();
    // Shows the window and hides the tray icon (the tray's "Open Program", "/SHOW").
    void ShowProgram();

    // The tray icon and its menu. trayMouseUp's sender is the tray icon, or null when the call comes
    // from trayDblClick.
    void trayMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void trayDblClick();
    void miOpenClick();
    void miNewClick();
    void OpenNoteMenuClick(QAction* sender);
    void NewNoteInCategoryClick(QAction* sender);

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

    // The form's components (main_form.cpp).
    const std::unique_ptr<Ui::fMain> m_ui;
    ProgramFolder m_folder;
    NoteOperations& m_notes;
    bool FLoading = false;
    bool m_startsHidden = false;
    // The tray icon popped its menu up on the right button's press; its release must not pop up a
    // second one.
    bool m_menuPoppedOnRightPress = false;
};
