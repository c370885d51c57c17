#include "app/main_unit.h"
#include "app/main_form.h"

#include "app/commandline.h"
#include "app/dlg_find.h"
#include "app/feedbackmgr.h"
#include "app/fileassociation.h"
#include "app/icons.h"
#include "app/notestree.h"
#include "store/misc.h"
#include "store/notefilecheck.h"

#include "platform/core/codepage.h"
#include "platform/core/nativepath.h"
#include "platform/dialogs.h"
#include "platform/fontlist.h"
#include "platform/schemebevel.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemenumberlabel.h"
#include "platform/schemepanel.h"
#include "platform/schemetabset.h"
#include "platform/schemeupdown.h"
#include "platform/trayicon.h"
#include "platform/windowbehaviour.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>

const char* const TfMain::MakerWebAddress = "https://quillory.example/";
const char* const TfMain::FeedbackScriptAddress = "https://quillory.example/cgi-bin/feedback.cgi";

namespace {

const QString kTitle = QStringLiteral("Quillory");

} // namespace

TfMain::TfMain(const ProgramFolder& folder, NoteOperations& notes, const QString& firstParameter,
               std::unique_ptr<TrayEventSource> traySource)
    : QWidget(nullptr), m_ui(std::make_unique<Ui::fMain>()), m_folder(folder), m_notes(notes)
{
    // Before start-up, which may open a note window from the command line.
    SetMainWindowServices(this);
    setObjectName(QStringLiteral("fMain"));
    m_ui->setupUi(this);
    // The replacement must be in place before bindEvents, because connections belong to the object
    // and would vanish with the deleted icon. Object name and popup menu are set again since the
    // new icon starts without them.
    if (traySource) {
        delete m_ui->tray;
        m_ui->tray = new TrayIcon(std::move(traySource), this);
        m_ui->tray->setObjectName(QStringLiteral("tray"));
        m_ui->tray->setPopupMenu(m_ui->popTray);
    }
    bindEvents();
    bindDefaultsEvents();
    windowbehaviour::makeFrameless(this);
    try {
        FormCreate(firstParameter);
    } catch (const std::exception& error) {
        // The rest of the start-up is skipped; the window stays and the program runs on.
        FLoading = false;
        Dialogs::instance().error(QString::fromUtf8(error.what()));
    }
}

TfMain::~TfMain()
{
    // Clears the registration only while it still points here, so a window registered later keeps
    // its own.
    if (GetMainWindowServices() == this)
        SetMainWindowServices(nullptr);
}

void TfMain::bindEvents()
{
    connect(m_ui->pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { pCaptionMouseDown(button); });
    connect(m_ui->tsTabs, &SchemeControl::mouseUp, this, [this] { tsTabsMouseUp(); });
    connect(m_ui->bClose, &SchemeControl::clicked, this, &TfMain::bCloseClick);
    connect(m_ui->bExit, &SchemeControl::clicked, this, &TfMain::bExitClick);
    connect(m_ui->miExit, &QAction::triggered, this, &TfMain::bExitClick);
    connect(m_ui->lURL, &QLabel::linkActivated, this, [this] { lURLClick(); });
    connect(m_ui->cbRegister, &SchemeControl::clicked, this, &TfMain::cbRegisterClick);
    connect(m_ui->bFeedback, &SchemeControl::clicked, this, &TfMain::bFeedbackClick);
    connect(m_ui->miFeedback, &QAction::triggered, this, &TfMain::bFeedbackClick);

    // Passes the icon as a non-null sender, which is how trayMouseUp tells a real release from the
    // call made by trayDblClick.
    connect(m_ui->tray, &TrayIcon::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                trayMouseUp(m_ui->tray, button, shift, pos);
            });
    connect(m_ui->tray, &TrayIcon::dblClick, this, &TfMain::trayDblClick);
    connect(m_ui->tray, &TrayIcon::menuPoppingUp, this, [this] { m_menuPoppedOnRightPress = true; });
    connect(m_ui->miOpen, &QAction::triggered, this, &TfMain::miOpenClick);
    connect(m_ui->DefaultCategory1, &QAction::triggered, this, &TfMain::miNewClick);
    connect(m_ui->bFind, &SchemeControl::clicked, this, &TfMain::bFindClick);
    connect(m_ui->FindNotes1, &QAction::triggered, this, &TfMain::bFindClick);
    bindNotesPage();
}

void TfMain::FormCreate(const QString& firstParameter)
{
    // The window's size is fixed by the form; centred on the primary screen.
    windowbehaviour::centerOnPrimaryScreen(this);
    setWindowTitle(kTitle);
    m_ui->pCaption->setCaption(QStringLiteral(" Quillory version 1.0"));
    m_ui->bExit->setText(QStringLiteral("Exit Quillory"));
    m_ui->tray->setHint(windowTitle());
    m_ui->tray->setIcon(icons::applicationIcon());
    setWindowIcon(icons::applicationIcon());
    showPage(AboutPage);
    m_ui->lURL->setText(QStringLiteral("<a href=\"%1\" style=\"color: white;\">%1</a>")
                            .arg(QString::fromLatin1(MakerWebAddress).toHtmlEscaped()));

    // The settings come first: a note file or categories.ini that cannot be read ends the start-up
    // in the tree build, and a later save must then write the user's settings, not the form's.
    FLoading = true;
    LoadSettings();
    RebuildNotesTree(true);
    FLoading = false;

    m_ui->miOpen->setText(QStringLiteral("Open Quillory"));
    m_ui->ilIcons.append(icons::applicationIcon());
    m_ui->miOpen->setIcon(m_ui->ilIcons.at(image::kApplication));
    m_ui->miNew->setIcon(m_ui->ilIcons.at(image::kPlainNote));
    m_ui->miNote->setIcon(m_ui->ilIcons.at(image::kOpenNote));
    OpenWithOptions = true;
    windowbehaviour::setSkipTaskbar(this, true);

    const bool startMinimized = m_ui->cbMinimized->isChecked() && m_ui->cbMinimized->tag() == 0;
    if (startMinimized && !m_ui->tray->isAvailable()) {
        // Hidden with no tray host, the program could not be reached at all: it starts as without
        // Start Minimized.
        qWarning("Quillory: no system tray (notification area) is available: the main window shows although "
                 "Start Minimized is set");
    }
    if (startMinimized && m_ui->tray->isAvailable()) {
        m_startsHidden = true;
        m_ui->tray->setVisible(true);
    } else {
        m_startsHidden = false;
        m_ui->tray->setVisible(false);
    }

    // A settings file that cannot be written (a read-only program folder) is reported, and the
    // start-up goes on: the note the program was started with still opens.
    showingErrors([this] { tsDefaultsShow(); });

    if (!firstParameter.isNull())
        HandleCommandLine(nativepath::encode(firstParameter));
}

void TfMain::showPage(int index)
{
    // Page stack and tab strip are separate controls and must be moved together. Unlike a click on
    // a tab, this does not refresh the page it shows, so a caller that needs fresh content calls
    // the page's show method itself.
    m_ui->pcTabs->setCurrentIndex(index);
    m_ui->tsTabs->setSelectedIndex(index);
}

void TfMain::RebuildNotesTree(bool full)
{
    TrayNoteMenus menus;
    menus.openNote = m_ui->miNote;
    menus.newNote = m_ui->miNew;
    menus.openNoteClicked = [this](QAction* item) { OpenNoteMenuClick(item); };
    menus.newNoteInCategoryClicked = [this](QAction* item) { NewNoteInCategoryClick(item); };
    // The menus structure lives on the stack, so the pointer is good only for the length of this
    // call. Its callbacks capture the window rather than the structure and so remain usable
    // afterwards.
    BuildNotesTree(m_folder, m_ui->tree, &m_ui->ilIcons, full ? &menus : nullptr, [this] { SaveSettings(); });
}

// ---------------------------------------------------------------------------------------------
// Settings file

ProgramSettings TfMain::settingsFromControls() const
{
    ProgramSettings s;
    s.promptForName = m_ui->cbName->isChecked();
    s.startMinimized = m_ui->cbMinimized->isChecked();
    // The index is stored as it is, so it must keep matching TrayAction: 0 opens the program, 1
    // starts a note, 2 pops up the menu. A box without a selection gives -1.
    s.leftClick = m_ui->cbLeftClick->currentIndex();
    s.middleClick = m_ui->cbMiddleClick->currentIndex();
    s.rightClick = m_ui->cbRightClick->currentIndex();
    s.doubleClick = m_ui->cbDouble->isChecked();
    s.registerExtension = m_ui->cbRegister->isChecked();
    return s;
}

void TfMain::settingsToControls(const ProgramSettings& s)
{
    // Has to cover the same fields as settingsFromControls. A field left out here would keep the
    // form's value, and the next save would write that over the user's.
    m_ui->cbName->setChecked(s.promptForName);
    m_ui->cbMinimized->setChecked(s.startMinimized);
    m_ui->cbLeftClick->setCurrentIndex(s.leftClick);
    m_ui->cbMiddleClick->setCurrentIndex(s.middleClick);
    m_ui->cbRightClick->setCurrentIndex(s.rightClick);
    m_ui->cbDouble->setChecked(s.doubleClick);
    m_ui->cbRegister->setChecked(s.registerExtension);
}

void TfMain::LoadSettings()
{
    // Filled from the controls first, so a value that the load leaves untouched stays as the form
    // set it.
    ProgramSettings settings = settingsFromControls();
    NoteDefaults defaults;
    // On failure the controls and DefaultNote are left alone, and the tag tells FormCreate to
    // ignore Start Minimized.
    if (!settingsfile::load(m_folder.settingsFile(), settings, defaults)) {
        m_ui->cbMinimized->setTag(1);
        return;
    }
    settingsToControls(settings);
    defaults.applyTo(DefaultNote);
}

void TfMain::SaveSettings()
{
    // During start-up the controls and the tree may be only partly filled, and saving then would
    // replace the user's files with that state.
    if (FLoading)
        return;
    settingsfile::save(m_folder.settingsFile(), settingsFromControls(), NoteDefaults(DefaultNote));
    // The categories are read from the tree, so a change to them has to reach the tree before the
    // save. An exception from the settings write above leaves this file untouched.
    settingsfile::writeCategories(m_folder.categoriesFile(), notestree::categoryNames(m_ui->tree));
}

// ---------------------------------------------------------------------------------------------
// Command line and hand-over

void TfMain::WMCopyData(const QByteArray& text)
{
    // Words are compared upper-cased by HandleCommandLine; a path keeps its case. The whole text is
    // taken, as the system's bytes: a path longer than 256 characters, or one that is not UTF-8,
    // opens its note as it does from the first start's command line.
    HandleCommandLine(text);
}

void TfMain::HandleCommandLine(const QByteArray& text)
{
    const Command command = commandline::interpret(text);
    switch (command.kind) {
    case CommandKind::Help:
        Dialogs::instance().information(QString::fromLatin1(commandline::kHelpText));
        break;
    case CommandKind::Show:
        ShowProgram();
        break;
    case CommandKind::NewNote:
        m_notes.newNote(QString());
        break;
    case CommandKind::OpenNote:
        // A window on a file that is not a note would overwrite it with its first save.
        notefilecheck::readNoteFileFrom(command.path);
        m_notes.openNoteWindow(command.path);
        break;
    case CommandKind::Nothing:
        break;
    }
}

void TfMain::ShowProgram()
{
    // Showing alone can leave the window behind others, so it is also raised and asked to become
    // active. The tray icon goes last, once the window is there to replace it.
    show();
    raise();
    activateWindow();
    m_ui->tray->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Tray icon and tray menu

void TfMain::DoTrayAction(int action)
{
    switch (action) {
    case OpenProgramAction:
        ShowProgram();
        break;
    case NewNoteAction:
        showingErrors([this] { m_notes.newNote(QString()); });
        break;
    case PopupMenuAction:
        m_ui->tray->popUpMenu(QCursor::pos());
        break;
    default:
        // A combo box without a selection.
        break;
    }
}

void TfMain::trayMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint)
{
    switch (button) {
    case Qt::LeftButton:
        // With the double-click option set, a single release must not act, or the first click of a
        // double-click would already run the action. Checked with the icon as sender does nothing;
        // checked with a null sender, from trayDblClick, acts; unchecked acts on the release.
        if (!m_ui->cbDouble->isChecked() || !sender)
            DoTrayAction(m_ui->cbLeftClick->currentIndex());
        break;
    case Qt::MiddleButton:
        DoTrayAction(m_ui->cbMiddleClick->currentIndex());
        break;
    case Qt::RightButton: {
        // The press has popped the menu up already: "Popup Menu" on the release would open it a
        // second time (or again after the release picked one of its items).
        const bool poppedOnPress = m_menuPoppedOnRightPress;
        // Reset on every right release, whatever the action, so that an old press cannot suppress
        // a later menu. Only action 2 is skipped after a press that popped up the menu; 0 and 1
        // still run.
        m_menuPoppedOnRightPress = false;
        const int action = m_ui->cbRightClick->currentIndex();
        if (action == PopupMenuAction && poppedOnPress)
            break;
        DoTrayAction(action);
        break;
    }
    default:
        break;
    }
}

void TfMain::trayDblClick()
{
    // Without the option the releases have acted already, so the double-click adds nothing.
    if (m_ui->cbDouble->isChecked())
        trayMouseUp(nullptr, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

void TfMain::miOpenClick()
{
    // The page is chosen before the window shows, so it appears with the settings in front.
    showPage(SettingsPage);
    ShowProgram();
}

void TfMain::miNewClick()
{
    showingErrors([this] { m_notes.newNote(QString()); });
}

void TfMain::OpenNoteMenuClick(QAction* sender)
{
    // The path is looked up inside the guarded call, so an error from the lookup is shown too.
    showingErrors([this, sender] { m_notes.openNoteWindow(notestree::noteFilePathOfMenuItem(sender)); });
}

void TfMain::NewNoteInCategoryClick(QAction* sender)
{
    // The category as the item was built, not as the tree may name it since.
    const QString category = cp1252::toUnicode(sender->data().toByteArray());
    showingErrors([this, category] { m_notes.newNote(category); });
}

// ---------------------------------------------------------------------------------------------
// What the note windows use

void TfMain::rebuildNotesTree()
{
    // A full build, so the tray's note menus follow a change made in a note window as well as the
    // tree.
    RebuildNotesTree(true);
}

bool TfMain::promptForName() const
{
    return m_ui->cbName->isChecked();
}

QTreeWidget* TfMain::notesTree() const
{
    return m_ui->tree;
}

FileDialogState& TfMain::saveDialogState()
{
    // A reference to the form's own state, not a copy: what one note window changes in it, the
    // next one finds.
    return m_ui->dlgSave;
}

QList<QByteArray> TfMain::categoryNames() const
{
    // Takes the top-level nodes only, in tree order, and leaves the names as bytes without
    // decoding them.
    QList<QByteArray> names;
    for (int i = 0; i < m_ui->tree->topLevelItemCount(); ++i)
        names.append(notestree::nodeName(m_ui->tree->topLevelItem(i)));
    return names;
}

// ---------------------------------------------------------------------------------------------
// Window

void TfMain::pCaptionMouseDown(Qt::MouseButton button)
{
    // The window is frameless, so the caption panel takes the place of a title bar for moving it.
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(m_ui->pCaption);
}

void TfMain::tsTabsMouseUp()
{
    // A release without a selected tab, or on the page already shown, ends here and causes no
    // rebuild. With page 0 showing, a click on tab 1 switches the stack and runs tsDefaultsShow.
    const int selected = m_ui->tsTabs->selectedIndex();
    if (selected < 0 || selected == m_ui->pcTabs->currentIndex())
        return;
    m_ui->pcTabs->setCurrentIndex(selected);
    if (selected == NotesPage)
        tsNotesShow();
    else if (selected == DefaultsPage)
        tsDefaultsShow();
}

void TfMain::tsNotesShow()
{
    RebuildNotesTree(true);
    // Must follow the rebuild, since it goes by the selected node and the rebuild may have
    // replaced the nodes.
    UpdateTreeMenus();
}

void TfMain::bFindClick()
{
    // Does nothing while no find dialog exists.
    if (dlgFind)
        dlgFind->showFind();
}

void TfMain::bCloseClick()
{
    // Only hides the window and leaves the program running behind the tray icon; Exit is what
    // really closes it.
    hide();
    m_ui->tray->setVisible(true);
}

void TfMain::bExitClick()
{
    // Only the answer No keeps the program running.
    if (Dialogs::instance().confirm(QStringLiteral("Are you sure you want to exit Quillory?")) != MessageAnswer::No)
        close();
}

bool TfMain::FormCloseQuery()
{
    settingsfile::save(m_folder.settingsFile(), settingsFromControls(), NoteDefaults(DefaultNote));
    // At the end the box names the file, as the settings file's does: the input/output error alone
    // would not tell which of the two could not be written.
    try {
        settingsfile::writeCategories(m_folder.categoriesFile(), notestree::categoryNames(m_ui->tree));
    } catch (const ESettingsWrite&) {
        throw ESettingsWrite(settingsfile::unableToWrite(m_folder.categoriesFile()));
    }
    return true;
}

void TfMain::FormClose()
{
    m_ui->tray->setVisible(false);
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // The notes first, before anything can show a box: a box waits for the user, and a logout may
    // kill the program meanwhile. The windows' last changes are saved before the application's end
    // closes them, unsaved.
    const bool notesSaved = m_notes.saveOpenNoteWindows();
    // When the settings cannot be written (a read-only program folder), staying would save nothing
    // more and every later Exit would fail the same way: the error is shown once and the end goes on.
    bool settingsSaved = false;
    showingErrors([this, &settingsSaved] { settingsSaved = FormCloseQuery(); });
    FormClose();
    event->accept();
    Q_EMIT closed(notesSaved && settingsSaved);
}

void TfMain::EndProgram()
{
    // Goes through closeEvent, so the settings are saved here as well.
    close();
}

void TfMain::lURLClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerWebAddress)));
}

// ---------------------------------------------------------------------------------------------
// File association and feedback

void TfMain::cbRegisterClick()
{
    // A failure skips the save; the box keeps its new state and goes to the file at the next save.
    showingErrors([this] {
        // The box has already changed when the click arrives, so checked means the extension is to
        // be registered now. The icon path is joined without a separator and relies on folder()
        // ending in one.
        if (m_ui->cbRegister->isChecked())
            RegisterFileExtension(QStringLiteral("note"), m_folder.executablePath(),
                                  m_folder.folder() + QStringLiteral("notes.ico"));
        else
            UnregisterFileExtension(QStringLiteral("note"));
        SaveSettings();
    });
}

void TfMain::bFeedbackClick()
{
    showingErrors([this] {
        // Both fields are filled by position with strings: the folder first, then the web address.
        // Swapping them would still compile.
        const FeedbackLibrarySite site{m_folder.folder(), QString::fromLatin1(MakerWebAddress)};
        RunFeedbackCommand(site, QString::fromLatin1(FeedbackScriptAddress), QDate::currentDate());
    });
}
