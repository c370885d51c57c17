#include "app/main_unit.h"

#include "app/commandline.h"
#include "app/dlg_find.h"
#include "app/feedbackmgr.h"
#include "app/fileassociation.h"
#include "app/icons.h"
#include "app/notestree.h"
#include "store/misc.h"

#include "platform/core/codepage.h"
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

TfMain* fMain = nullptr;

const char* const TfMain::MakerWebAddress = "https://quillory.example/";
const char* const TfMain::FeedbackScriptAddress = "https://quillory.example/cgi-bin/feedback.cgi";

namespace {

const QString kTitle = QStringLiteral("Quillory");

} // namespace

TfMain::TfMain(const ProgramFolder& folder, NoteOperations& notes, const QString& firstParameter,
               std::unique_ptr<TrayEventSource> traySource)
    : QWidget(nullptr), m_folder(folder), m_notes(notes)
{
    fMain = this;
    // Before start-up, which may open a note window from the command line.
    SetMainWindowServices(this);
    setObjectName(QStringLiteral("fMain"));
    ilIcons = LoadImageList();
    createComponents();
    if (traySource) {
        delete tray;
        tray = new TrayIcon(std::move(traySource), this);
        tray->setPopupMenu(popTray);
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
    if (fMain == this)
        fMain = nullptr;
    if (GetMainWindowServices() == this)
        SetMainWindowServices(nullptr);
}

void TfMain::bindEvents()
{
    connect(pCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { pCaptionMouseDown(button); });
    connect(tsTabs, &SchemeControl::mouseUp, this, [this] { tsTabsMouseUp(); });
    connect(bClose, &SchemeControl::clicked, this, &TfMain::bCloseClick);
    connect(bExit, &SchemeControl::clicked, this, &TfMain::bExitClick);
    connect(miExit, &QAction::triggered, this, &TfMain::bExitClick);
    connect(lURL, &QLabel::linkActivated, this, [this] { lURLClick(); });
    connect(cbRegister, &SchemeControl::clicked, this, &TfMain::cbRegisterClick);
    connect(bFeedback, &SchemeControl::clicked, this, &TfMain::bFeedbackClick);
    connect(miFeedback, &QAction::triggered, this, &TfMain::bFeedbackClick);

    connect(tray, &TrayIcon::mouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
        trayMouseUp(tray, button, shift, pos);
    });
    connect(tray, &TrayIcon::dblClick, this, &TfMain::trayDblClick);
    connect(tray, &TrayIcon::menuPoppingUp, this, [this] { m_menuPoppedOnRightPress = true; });
    connect(miOpen, &QAction::triggered, this, &TfMain::miOpenClick);
    connect(DefaultCategory1, &QAction::triggered, this, &TfMain::miNewClick);
    connect(bFind, &SchemeControl::clicked, this, &TfMain::bFindClick);
    connect(FindNotes1, &QAction::triggered, this, &TfMain::bFindClick);
    bindNotesPage();
}

void TfMain::FormCreate(const QString& firstParameter)
{
    // The window's size is fixed by the form; centred on the primary screen.
    windowbehaviour::centerOnPrimaryScreen(this);
    setWindowTitle(kTitle);
    pCaption->setCaption(QStringLiteral(" Quillory version 1.0"));
    bExit->setText(QStringLiteral("Exit Quillory"));
    tray->setHint(windowTitle());
    tray->setIcon(ApplicationIcon());
    setWindowIcon(ApplicationIcon());
    showPage(AboutPage);
    lURL->setText(QStringLiteral("<a href=\"%1\" style=\"color: white;\">%1</a>")
                      .arg(QString::fromLatin1(MakerWebAddress).toHtmlEscaped()));

    // The settings come first: a note file or categories.ini that cannot be read ends the start-up
    // in the tree build, and a later save must then write the user's settings, not the form's.
    FLoading = true;
    LoadSettings();
    RebuildNotesTree(true);
    FLoading = false;

    miOpen->setText(QStringLiteral("Open Quillory"));
    ilIcons.append(ApplicationIcon());
    miOpen->setIcon(ilIcons.at(image::kApplication));
    miNew->setIcon(ilIcons.at(image::kPlainNote));
    miNote->setIcon(ilIcons.at(image::kOpenNote));
    OpenWithOptions = true;
    windowbehaviour::setSkipTaskbar(this, true);

    const bool startMinimized = cbMinimized->isChecked() && cbMinimized->tag() == 0;
    if (startMinimized && !tray->isAvailable()) {
        // Hidden with no tray host, the program could not be reached at all: it starts as without
        // Start Minimized.
        qWarning("Quillory: no system tray (notification area) is available: the main window shows although "
                 "Start Minimized is set");
    }
    if (startMinimized && tray->isAvailable()) {
        m_startsHidden = true;
        tray->setVisible(true);
    } else {
        m_startsHidden = false;
        tray->setVisible(false);
    }

    tsDefaultsShow();

    if (!firstParameter.isNull())
        HandleCommandLine(firstParameter.toUtf8());
}

void TfMain::showPage(int index)
{
    pcTabs->setCurrentIndex(index);
    tsTabs->setSelectedIndex(index);
}

void TfMain::RebuildNotesTree(bool full)
{
    TrayNoteMenus menus;
    menus.openNote = miNote;
    menus.newNote = miNew;
    menus.openNoteClicked = [this](QAction* item) { OpenNoteMenuClick(item); };
    menus.newNoteInCategoryClicked = [this](QAction* item) { NewNoteInCategoryClick(item); };
    BuildNotesTree(m_folder, tree, &ilIcons, full ? &menus : nullptr, [this] { SaveSettings(); });
}

// ---------------------------------------------------------------------------------------------
// Settings file

ProgramSettings TfMain::settingsFromControls() const
{
    ProgramSettings s;
    s.promptForName = cbName->isChecked();
    s.startMinimized = cbMinimized->isChecked();
    s.leftClick = cbLeftClick->currentIndex();
    s.middleClick = cbMiddleClick->currentIndex();
    s.rightClick = cbRightClick->currentIndex();
    s.doubleClick = cbDouble->isChecked();
    s.registerExtension = cbRegister->isChecked();
    return s;
}

void TfMain::settingsToControls(const ProgramSettings& s)
{
    cbName->setChecked(s.promptForName);
    cbMinimized->setChecked(s.startMinimized);
    cbLeftClick->setCurrentIndex(s.leftClick);
    cbMiddleClick->setCurrentIndex(s.middleClick);
    cbRightClick->setCurrentIndex(s.rightClick);
    cbDouble->setChecked(s.doubleClick);
    cbRegister->setChecked(s.registerExtension);
}

void TfMain::LoadSettings()
{
    ProgramSettings settings = settingsFromControls();
    NoteDefaults defaults;
    if (!LoadSettingsFile(m_folder.settingsFile(), settings, defaults)) {
        cbMinimized->setTag(1);
        return;
    }
    settingsToControls(settings);
    defaults.applyTo(DefaultNote);
}

void TfMain::SaveSettings()
{
    if (FLoading)
        return;
    SaveSettingsFile(m_folder.settingsFile(), settingsFromControls(), NoteDefaults(DefaultNote));
    WriteCategoriesFile(m_folder.categoriesFile(), CategoryNames(tree));
}

// ---------------------------------------------------------------------------------------------
// Command line and hand-over

void TfMain::WMCopyData(const QByteArray& text)
{
    // Words are compared upper-cased by HandleCommandLine; a path keeps its case. The text is UTF-8
    // (both ends are this program), so that a path keeps every character it holds.
    HandleCommandLine(QString::fromUtf8(text).left(kHandOverMaxLength).toUtf8());
}

void TfMain::HandleCommandLine(const QByteArray& text)
{
    const Command command = InterpretCommandText(text);
    switch (command.kind) {
    case CommandKind::Help:
        Dialogs::instance().information(QString::fromLatin1(kCommandLineHelp));
        break;
    case CommandKind::Show:
        ShowProgram();
        break;
    case CommandKind::NewNote:
        m_notes.newNote(QString());
        break;
    case CommandKind::OpenNote:
        m_notes.openNoteWindow(command.path);
        break;
    case CommandKind::Nothing:
        break;
    }
}

void TfMain::ShowProgram()
{
    show();
    raise();
    activateWindow();
    tray->setVisible(false);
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
        tray->popUpMenu(QCursor::pos());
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
        if (!cbDouble->isChecked() || !sender)
            DoTrayAction(cbLeftClick->currentIndex());
        break;
    case Qt::MiddleButton:
        DoTrayAction(cbMiddleClick->currentIndex());
        break;
    case Qt::RightButton: {
        // The press has popped the menu up already: "Popup Menu" on the release would open it a
        // second time (or again after the release picked one of its items).
        const bool poppedOnPress = m_menuPoppedOnRightPress;
        m_menuPoppedOnRightPress = false;
        const int action = cbRightClick->currentIndex();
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
    if (cbDouble->isChecked())
        trayMouseUp(nullptr, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

void TfMain::miOpenClick()
{
    showPage(SettingsPage);
    ShowProgram();
}

void TfMain::miNewClick()
{
    showingErrors([this] { m_notes.newNote(QString()); });
}

void TfMain::OpenNoteMenuClick(QAction* sender)
{
    showingErrors([this, sender] { m_notes.openNoteWindow(NoteFilePathOfMenuItem(sender)); });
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
    RebuildNotesTree(true);
}

bool TfMain::promptForName() const
{
    return cbName->isChecked();
}

FileDialogState& TfMain::saveDialogState()
{
    return dlgSave;
}

QList<QByteArray> TfMain::categoryNames() const
{
    QList<QByteArray> names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names.append(NodeName(tree->topLevelItem(i)));
    return names;
}

// ---------------------------------------------------------------------------------------------
// Window

void TfMain::pCaptionMouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        windowbehaviour::dragWindow(pCaption);
}

void TfMain::tsTabsMouseUp()
{
    const int selected = tsTabs->selectedIndex();
    if (selected < 0 || selected == pcTabs->currentIndex())
        return;
    pcTabs->setCurrentIndex(selected);
    if (selected == NotesPage)
        tsNotesShow();
    else if (selected == DefaultsPage)
        tsDefaultsShow();
}

void TfMain::tsNotesShow()
{
    RebuildNotesTree(true);
    UpdateTreeMenus();
}

void TfMain::bFindClick()
{
    if (dlgFind)
        dlgFind->showFind();
}

void TfMain::bCloseClick()
{
    hide();
    tray->setVisible(true);
}

void TfMain::bExitClick()
{
    if (Dialogs::instance().confirm(QStringLiteral("Are you sure you want to exit Quillory?")) != MessageAnswer::No)
        close();
}

bool TfMain::FormCloseQuery()
{
    SaveSettings();
    return true;
}

void TfMain::FormClose()
{
    tray->setVisible(false);
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // When the settings cannot be written (a read-only program folder), staying would save nothing
    // more and every later Exit would fail the same way: the error is shown once and the end goes on.
    bool stay = false;
    showingErrors([this, &stay] { stay = !FormCloseQuery(); });
    if (stay) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    Q_EMIT closed();
}

void TfMain::EndProgram()
{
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
        if (cbRegister->isChecked())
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
        const FeedbackLibrarySite site{m_folder.folder(), QString::fromLatin1(MakerWebAddress)};
        RunFeedbackCommand(site, QString::fromLatin1(FeedbackScriptAddress), QDate::currentDate());
    });
}
