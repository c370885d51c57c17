// The layout of the main window: components, captions, positions, fonts and colour schemes.
// Event bindings are in main_unit.cpp (bindEvents).

#include "app/main_form.h"

#include "app/icons.h"
#include "app/main_unit.h"
#include "app/settingsfile.h"
#include "store/misc.h"

#include "notewin/noteexport.h"
#include "platform/anchors.h"
#include "platform/core/codepage.h"
#include "platform/fontlist.h"
#include "platform/formfont.h"
#include "platform/schemebevel.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemegroupbox.h"
#include "platform/schemenumberlabel.h"
#include "platform/schemepanel.h"
#include "platform/schemeshape.h"
#include "platform/schemetabset.h"
#include "platform/schemeupdown.h"
#include "platform/trayicon.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kClientWidth = 549;
constexpr int kClientHeight = 337;
constexpr int kCaptionHeight = 25;
constexpr int kTabsHeight = 29;

using formfont::Size;

// The bold yellow Tahoma buttons of the caption panel and the bottom bar.
SchemeButton* barButton(QWidget* parent, const QString& text, const QString& hint, const QRect& geometry)
{
    auto* button = new SchemeButton(text, parent);
    button->setFont(formfont::tahoma(Size::pixels(11), true));
    button->setTextColor(Qt::yellow);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    return button;
}

SchemeBevelLabel* label(QWidget* parent, const QString& text, const QRect& geometry,
                        Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new SchemeBevelLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    l->setBevel(BevelStyle::None);
    l->setVerticallyCentered(true);
    return l;
}

SchemeCheckBox* checkBox(QWidget* parent, const QString& text, const QRect& geometry, bool checked)
{
    auto* box = new SchemeCheckBox(text, parent);
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

SchemeBevel* bevel(QWidget* parent, const QRect& geometry)
{
    auto* b = new SchemeBevel(parent);
    b->setStyle(BevelStyle::Raised);
    b->setGeometry(geometry);
    return b;
}

SchemeNumberLabel* numberLabel(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* n = new SchemeNumberLabel(parent);
    n->setText(text);
    n->setFont(formfont::verdana(Size::pixels(13), true));
    n->setTextColor(Qt::yellow);
    n->setGeometry(geometry);
    return n;
}

SchemeUpDown* upDown(QWidget* parent, int minimum, int maximum, int value, const QRect& geometry)
{
    auto* spin = new SchemeUpDown(parent);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setIncrement(1);
    spin->setToolTip(QStringLiteral("Hold down Shift to change by 10, or Ctrl to change by 50"));
    spin->setGeometry(geometry);
    return spin;
}

// The drop-down lists of the pages: black with a yellow font, no typing.
void styleList(QComboBox* box, const QFont& font)
{
    box->setEditable(false);
    box->setFont(font);
    box->setStyleSheet(QStringLiteral("QComboBox { background: black; color: yellow; border: 1px solid #5a5040;"
                                      " padding-left: 3px; }"
                                      "QComboBox QAbstractItemView { background: black; color: yellow;"
                                      " selection-background-color: #806020; }"));
}

QComboBox* trayActionList(QWidget* parent, int item, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("Open Program"), QStringLiteral("New Note"), QStringLiteral("Popup Menu")});
    box->setCurrentIndex(item);
    styleList(box, formfont::verdana(Size::pixels(11)));
    box->setGeometry(geometry);
    return box;
}

// A page of the page control: one panel that fills it.
SchemePanel* pageWithPanel(QStackedWidget* pages, QWidget*& sheet)
{
    sheet = new QWidget(pages);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new SchemePanel(sheet);
    panel->setBevelOuter(BevelStyle::None);
    layout->addWidget(panel);
    pages->addWidget(sheet);
    return panel;
}

QAction* menuItem(QMenu* menu, const QString& caption, const QList<QIcon>& icons, int image)
{
    QAction* item = menu->addAction(caption);
    if (image >= 0 && image < icons.size())
        item->setIcon(icons.at(image));
    return item;
}

} // namespace

void Ui::fMain::setupUi(QWidget* form)
{
    ilIcons = icons::imageList();
    form->setFixedSize(kClientWidth, kClientHeight);
    form->setFont(formfont::verdana(Size::pixels(11)));
    form->setToolTipDuration(-1);
    QPalette formPalette = form->palette();
    formPalette.setColor(QPalette::WindowText, Qt::white);
    form->setPalette(formPalette);

    // Caption panel.
    pCaption = new SchemePanel(form);
    pCaption->setGeometry(0, 0, kClientWidth, kCaptionHeight);
    pCaption->setCaption(QStringLiteral("Quillory"));
    pCaption->setFont(formfont::tahoma(Size::pixels(16), true));
    pCaption->setTextColor(Qt::white);
    bFeedback =
        barButton(pCaption, QStringLiteral("Feedback..."), QStringLiteral("Send Feedback..."), QRect(2, 2, 75, 21));
    bClose = barButton(pCaption, QStringLiteral("Hide"), QStringLiteral("Hide program"),
                       QRect(kClientWidth - 41 - 2, 2, 41, 21));
    anchors::anchor(bClose, anchors::Top | anchors::Right);

    // The page area: the page control shows one page at a time and no tabs of its own.
    pPages = new QWidget(form);
    pPages->setGeometry(0, kCaptionHeight, kClientWidth, kClientHeight - kCaptionHeight - kTabsHeight);
    pPages->setAutoFillBackground(true);
    QPalette black = pPages->palette();
    black.setColor(QPalette::Window, Qt::black);
    pPages->setPalette(black);
    pcTabs = new QStackedWidget(pPages);
    pcTabs->setGeometry(pPages->rect());

    // Notes page.
    pNotes = pageWithPanel(pcTabs, tsNotes);
    pNotes->setFont(formfont::verdana(Size::points(8)));
    gbTree = new SchemeGroupBox(QStringLiteral("Shortcuts"), pNotes);
    gbTree->setGeometry(12, 8, 533, 271);
    gbTree->setBevel(BevelStyle::Raised);
    gbTree->setTextColor(Qt::white);
    tree = new QTreeWidget(gbTree);
    tree->setGeometry(12, 20, 509, 221);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setIndentation(19);
    tree->setRootIsDecorated(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSortingEnabled(false);
    tree->setIconSize(QSize(16, 16));
    tree->setToolTip(QStringLiteral("Double-click a note to edit"));
    tree->setFont(formfont::verdana(Size::points(8)));
    {
        QPalette p = tree->palette();
        p.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Text, Qt::white);
        // The selection stays visible while the tree has not the focus.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
            p.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        tree->setPalette(p);
    }
    SmoothBeveledLabel10 = label(gbTree,
                                 QStringLiteral("Right-click a Category or a Note for more options. "
                                                "Double-click a note to open it."),
                                 QRect(12, 244, 469, 17));
    SmoothBeveledLabel10->setFont(formfont::verdana(Size::points(8)));
    SmoothBeveledLabel10->setTextColor(Qt::white);

    // Defaults page.
    pDefaults = pageWithPanel(pcTabs, tsDefaults);
    gbDefaults = new SchemeGroupBox(QStringLiteral(" Defaults "), pDefaults);
    gbDefaults->setGeometry(12, 8, 527, 261);
    gbDefaults->setBevel(BevelStyle::Raised);
    gbDefaults->setFont(formfont::verdana(Size::pixels(11)));
    gbDefaults->setTextColor(Qt::white);
    bevela = bevel(gbDefaults, QRect(16, 24, 325, 121));
    bevelb = bevel(gbDefaults, QRect(352, 24, 157, 121));
    bevelc = bevel(gbDefaults, QRect(264, 160, 245, 85));
    SmoothBeveledLabel1 =
        label(gbDefaults, QStringLiteral("Default Category:"), QRect(24, 32, 105, 20), Qt::AlignRight);
    cbCategory = new QComboBox(gbDefaults);
    styleList(cbCategory, formfont::tahoma(Size::pixels(11)));
    cbCategory->setGeometry(136, 32, 189, 21);
    SmoothBeveledLabel2 = label(gbDefaults, QStringLiteral("Font Name:"), QRect(40, 60, 89, 20), Qt::AlignRight);
    cbFont = new FontList(gbDefaults);
    // The program's own default font is listed even where it is not installed (drawn in the font
    // the system puts in its place): a fresh installation keeps it as its default font rather than
    // finding it missing. Any other name that is not installed still leaves the list empty.
    cbFont->setFamilies(QFontDatabase::families() << cp1252::toUnicode(InitialDefaultNote().FontName));
    styleList(cbFont, formfont::verdana(Size::pixels(11)));
    cbFont->setGeometry(136, 60, 189, 20);
    SmoothBeveledLabel3 = label(gbDefaults, QStringLiteral("Font Size:"), QRect(40, 88, 89, 20), Qt::AlignRight);
    numSize = numberLabel(gbDefaults, QStringLiteral("8"), QRect(136, 86, 37, 25));
    spin = upDown(gbDefaults, settingsfile::kMinFontSize, settingsfile::kMaxFontSize, 1, QRect(172, 86, 17, 25));
    SmoothBeveledLabel4 = label(gbDefaults, QStringLiteral("Font Color:"), QRect(40, 116, 89, 20), Qt::AlignRight);
    colFont = new SchemeShape(gbDefaults);
    colFont->setFillColor(Qt::black);
    colFont->setGeometry(136, 116, 37, 21);
    cbOntop = checkBox(gbDefaults, QStringLiteral("Always on-top"), QRect(364, 32, 113, 20), false);
    cbEncrypted = checkBox(gbDefaults, QStringLiteral("Always Encrypted"), QRect(364, 60, 125, 20), false);
    cbPlain = checkBox(gbDefaults, QStringLiteral("Default to Plain Text"), QRect(364, 88, 137, 20), true);
    cbToolbar = checkBox(gbDefaults, QStringLiteral("Display Toolbar"), QRect(364, 116, 113, 20), true);
    cbToolbar->setToolTip(QStringLiteral("Toolbar for rich-text notes is displayed by default"));
    bev = bevel(gbDefaults, QRect(16, 160, 237, 85));
    bev->setCaption(QStringLiteral(" Font Sample "));
    bev->setTextShadow(false);
    // Wider than the form has them (and further left), for fonts broader than Verdana.
    SmoothBeveledLabel5 = label(gbDefaults, QStringLiteral("Default Window Width:"), QRect(278, 176, 149, 20));
    numWidth = numberLabel(gbDefaults, QStringLiteral("310"), QRect(428, 174, 53, 25));
    spinWidth =
        upDown(gbDefaults, settingsfile::kMinWindowSize, settingsfile::kMaxWindowSize, 150, QRect(480, 174, 17, 25));
    SmoothBeveledLabel6 = label(gbDefaults, QStringLiteral("Default Window Height:"), QRect(278, 208, 149, 20));
    numHeight = numberLabel(gbDefaults, QStringLiteral("300"), QRect(428, 206, 53, 25));
    spinHeight =
        upDown(gbDefaults, settingsfile::kMinWindowSize, settingsfile::kMaxWindowSize, 150, QRect(480, 206, 17, 25));
    for (SchemeControl* control : std::initializer_list<SchemeControl*>{
             SmoothBeveledLabel1, SmoothBeveledLabel2, SmoothBeveledLabel3, SmoothBeveledLabel4, SmoothBeveledLabel5,
             SmoothBeveledLabel6, cbOntop, cbEncrypted, cbPlain, cbToolbar}) {
        control->setFont(formfont::verdana(Size::pixels(11)));
        control->setTextColor(Qt::white);
    }

    // Settings page.
    pSettings = pageWithPanel(pcTabs, tsSettings);
    cbName =
        checkBox(pSettings, QStringLiteral("Prompt for Name when creating a new note"), QRect(20, 16, 269, 20), true);
    cbRegister = checkBox(pSettings, QStringLiteral("Register .note extension"), QRect(20, 48, 165, 20), false);
    cbIntegrate = checkBox(pSettings, QStringLiteral("Integrate in Shell (right-click menu in Explorer)"),
                           QRect(20, 80, 293, 20), false);
    cbIntegrate->setEnabled(false);
    cbMinimized = checkBox(pSettings, QStringLiteral("Start Minimized"), QRect(20, 112, 113, 20), true);
    gbTray = new SchemeGroupBox(QStringLiteral(" Tray Settings "), pSettings);
    gbTray->setGeometry(18, 144, 303, 129);
    SmoothBeveledLabel7 = label(gbTray, QStringLiteral("Left click on tray icon"), QRect(12, 20, 155, 20));
    cbLeftClick = trayActionList(gbTray, 0, QRect(176, 20, 113, 21));
    SmoothBeveledLabel8 = label(gbTray, QStringLiteral("Right click on tray icon"), QRect(12, 48, 155, 20));
    cbRightClick = trayActionList(gbTray, 2, QRect(176, 48, 113, 21));
    SmoothBeveledLabel9 = label(gbTray, QStringLiteral("Middle click tray icon"), QRect(12, 76, 155, 20));
    cbMiddleClick = trayActionList(gbTray, 1, QRect(176, 76, 113, 21));
    // The three labels are drawn disabled, as the form has them.
    for (SchemeBevelLabel* l : {SmoothBeveledLabel7, SmoothBeveledLabel8, SmoothBeveledLabel9})
        l->setEnabled(false);
    cbDouble =
        checkBox(gbTray, QStringLiteral("Require Double-Click for Left mouse button"), QRect(12, 101, 273, 20), true);
    gbInternet = new SchemeGroupBox(QStringLiteral(" Internet (not implemented)"), pSettings);
    gbInternet->setGeometry(332, 15, 205, 258);
    cbAccept = checkBox(gbInternet, QStringLiteral("Accept notes"), QRect(15, 24, 146, 20), false);
    cbAccept->setEnabled(false);
    gbInternet->setEnabled(false);
    for (SchemeControl* control : std::initializer_list<SchemeControl*>{
             cbName, cbRegister, cbIntegrate, cbMinimized, gbTray, SmoothBeveledLabel7, SmoothBeveledLabel8,
             SmoothBeveledLabel9, cbDouble, gbInternet, cbAccept}) {
        control->setFont(formfont::verdana(Size::pixels(11)));
        control->setTextColor(Qt::white);
    }

    // About page.
    pAbout = pageWithPanel(pcTabs, tsAbout);
    pAboutBox = new SchemePanel(pAbout);
    pAboutBox->setGeometry(12, 12, 341, 265);
    pAboutBox->setBevelOuter(BevelStyle::None);
    pAboutBox->setBevelInner(BevelStyle::Lowered);
    iLogo = new QLabel(pAboutBox);
    iLogo->setGeometry(pAboutBox->rect().adjusted(1, 1, -1, -1));
    iLogo->setAlignment(Qt::AlignCenter);
    iLogo->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    iLogo->setToolTip(QStringLiteral("Visit webpage for more details about Orvik"));
    lURL = new QLabel(pAboutBox);
    lURL->setGeometry(106, 211, 146, 13);
    lURL->setAlignment(Qt::AlignCenter);
    {
        QFont font = formfont::tahoma(Size::pixels(11));
        font.setUnderline(true);
        lURL->setFont(font);
        QPalette p = lURL->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        lURL->setPalette(p);
    }
    lURL->setAttribute(Qt::WA_TranslucentBackground);
    lURL->setCursor(Qt::PointingHandCursor);
    lURL->setToolTip(QStringLiteral("Click to visit Tervalo SOFTWARE website"));
    SmoothPanel1 = new SchemePanel(pAbout);
    SmoothPanel1->setGeometry(360, 12, 185, 265);
    SmoothPanel1->setBevelOuter(BevelStyle::Lowered);
    anchors::anchor(SmoothPanel1, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);
    Memo1 = new QTextEdit(SmoothPanel1);
    Memo1->setGeometry(12, 12, 161, 241);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(formfont::tahoma(Size::pixels(11)));
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // Disabled, yet in its own colours rather than greyed out.
        QPalette p = Memo1->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Base, Qt::black);
            p.setColor(group, QPalette::Text, Qt::yellow);
        }
        Memo1->setPalette(p);
    }
    Memo1->setPlainText(QStringLiteral("\n- Credits -\n\nUses\n-\n"
                                       "Qt 6 Widgets\nby The Qt Company\n-\n"
                                       "Scheme controls\nby the Quillory team\n-\n"
                                       "Cipher and RTF converter\nby the Quillory team\n-\n"
                                       "\nMade with C++17 and CMake\n"
                                       "Thank you for using Quillory!"));
    {
        QTextCursor cursor(Memo1->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centred);
    }
    Memo1->setEnabled(false);

    // Bottom bar: the tab strip and three buttons over its right part.
    pTabs = new SchemePanel(form);
    pTabs->setGeometry(0, kClientHeight - kTabsHeight, kClientWidth, kTabsHeight);
    pTabs->setBevelOuter(BevelStyle::None);
    tsTabs = new SchemeTabSet(pTabs);
    tsTabs->setGeometry(pTabs->rect());
    tsTabs->setFont(formfont::tahoma(Size::pixels(11), true));
    tsTabs->setTextColor(Qt::white);
    tsTabs->setTabs(
        {QStringLiteral("Notes"), QStringLiteral("Defaults"), QStringLiteral("Settings"), QStringLiteral("About")});
    tsTabs->setSelectedIndex(TfMain::AboutPage);
    bFind = barButton(pTabs, QStringLiteral("Find..."), QStringLiteral("Find Notes..."), QRect(268, 7, 51, 21));
    bNew = barButton(pTabs, QStringLiteral("New Note"), QStringLiteral("Create a new note"), QRect(324, 7, 83, 21));
    bExit = barButton(pTabs, QString(), QStringLiteral("Exit program"), QRect(412, 7, 136, 21));
    for (SchemeButton* b : {bFind, bNew, bExit})
        anchors::anchor(b, anchors::Right | anchors::Bottom);

    pcTabs->setCurrentIndex(TfMain::AboutPage);

    // The save dialog of note exports.
    dlgSave.filter = QString::fromLatin1(noteexport::kSaveFilter);
    dlgSave.filterIndex = noteexport::kNoteForm;

    // Tray menu; its note submenus are filled by the tree builder.
    popTray = new QMenu(form);
    popTray->setToolTipsVisible(false);
    miNote = popTray->addMenu(QStringLiteral("Open Note"));
    popTray->setDefaultAction(miNote->menuAction());
    {
        // The default item is drawn bold.
        QFont bold = miNote->menuAction()->font();
        bold.setBold(true);
        miNote->menuAction()->setFont(bold);
    }
    miNew = popTray->addMenu(QStringLiteral("Create New Note in..."));
    DefaultCategory1 = miNew->addAction(QStringLiteral("Default Category"));
    N4 = miNew->addSeparator();
    FindNotes1 = menuItem(popTray, QStringLiteral("Find Notes..."), ilIcons, 6);
    miOpen = popTray->addAction(QStringLiteral("Open"));
    miFeedback = menuItem(popTray, QStringLiteral("Feedback..."), ilIcons, 13);
    N1 = popTray->addSeparator();
    miExit = popTray->addAction(QStringLiteral("Exit"));
    tray = new TrayIcon(nullptr, form);
    tray->setPopupMenu(popTray);
    tray->setVisible(false);

    // The tree's menus, opened by a right click on the tree.
    popCategory = new QMenu(form);
    miSection = menuItem(popCategory, QStringLiteral("New Category..."), ilIcons, 12);
    miDelete = menuItem(popCategory, QStringLiteral("Delete Category"), ilIcons, 8);
    miRename = menuItem(popCategory, QStringLiteral("Rename..."), ilIcons, 11);
    N3 = popCategory->addSeparator();
    ImportNote1 = menuItem(popCategory, QStringLiteral("Import Note"), ilIcons, 1);
    popNote = new QMenu(form);
    miRen = menuItem(popNote, QStringLiteral("Delete Note"), ilIcons, 8);
    miNoteCat = menuItem(popNote, QStringLiteral("Change Category"), ilIcons, 0);
    N2 = popNote->addSeparator();
    ImportNote2 = menuItem(popNote, QStringLiteral("Import Note"), ilIcons, 1);
    miExport = popNote->addMenu(QStringLiteral("Export Note"));
    miExport->setIcon(ilIcons.value(5));
    toHTMHTMLFormat1 = menuItem(miExport, QStringLiteral("...to HTM (HTML Format)"), ilIcons, 10);
    toHTMHTMLFormat1->setData(noteexport::kHtmlForm);
    toRTFRichTextFormat1 = menuItem(miExport, QStringLiteral("...to RTF (RichText Format)"), ilIcons, 9);
    toRTFRichTextFormat1->setData(noteexport::kRtfForm);
    toTXTTextFormat1 = menuItem(miExport, QStringLiteral("...to TXT (Text Format)"), ilIcons, 12);
    toTXTTextFormat1->setData(noteexport::kTextForm);
    toNOTEformat1 = menuItem(miExport, QStringLiteral("...to file (Note format)"), ilIcons, 1);
    toNOTEformat1->setData(noteexport::kNoteForm);

    // Each component is named after its field: the tests find them by these names.
    const std::pair<QObject*, const char*> named[] = {
        {tree, "tree"},
        {tray, "tray"},
        {popTray, "popTray"},
        {miNote, "miNote"},
        {miNew, "miNew"},
        {cbName, "cbName"},
        {pCaption, "pCaption"},
        {bFeedback, "bFeedback"},
        {bClose, "bClose"},
        {pPages, "pPages"},
        {pcTabs, "pcTabs"},
        {tsNotes, "tsNotes"},
        {tsDefaults, "tsDefaults"},
        {tsSettings, "tsSettings"},
        {tsAbout, "tsAbout"},
        {pTabs, "pTabs"},
        {tsTabs, "tsTabs"},
        {bFind, "bFind"},
        {bNew, "bNew"},
        {bExit, "bExit"},
        {pNotes, "pNotes"},
        {gbTree, "gbTree"},
        {SmoothBeveledLabel10, "SmoothBeveledLabel10"},
        {pDefaults, "pDefaults"},
        {gbDefaults, "gbDefaults"},
        {bevela, "bevela"},
        {bevelb, "bevelb"},
        {bevelc, "bevelc"},
        {SmoothBeveledLabel1, "SmoothBeveledLabel1"},
        {cbCategory, "cbCategory"},
        {SmoothBeveledLabel2, "SmoothBeveledLabel2"},
        {cbFont, "cbFont"},
        {SmoothBeveledLabel3, "SmoothBeveledLabel3"},
        {numSize, "numSize"},
        {spin, "spin"},
        {SmoothBeveledLabel4, "SmoothBeveledLabel4"},
        {colFont, "colFont"},
        {cbOntop, "cbOntop"},
        {cbEncrypted, "cbEncrypted"},
        {cbPlain, "cbPlain"},
        {cbToolbar, "cbToolbar"},
        {bev, "bev"},
        {SmoothBeveledLabel5, "SmoothBeveledLabel5"},
        {numWidth, "numWidth"},
        {spinWidth, "spinWidth"},
        {SmoothBeveledLabel6, "SmoothBeveledLabel6"},
        {numHeight, "numHeight"},
        {spinHeight, "spinHeight"},
        {pSettings, "pSettings"},
        {cbRegister, "cbRegister"},
        {cbIntegrate, "cbIntegrate"},
        {cbMinimized, "cbMinimized"},
        {gbTray, "gbTray"},
        {SmoothBeveledLabel7, "SmoothBeveledLabel7"},
        {cbLeftClick, "cbLeftClick"},
        {SmoothBeveledLabel8, "SmoothBeveledLabel8"},
        {cbRightClick, "cbRightClick"},
        {SmoothBeveledLabel9, "SmoothBeveledLabel9"},
        {cbMiddleClick, "cbMiddleClick"},
        {cbDouble, "cbDouble"},
        {gbInternet, "gbInternet"},
        {cbAccept, "cbAccept"},
        {pAbout, "pAbout"},
        {pAboutBox, "pAboutBox"},
        {iLogo, "iLogo"},
        {lURL, "lURL"},
        {SmoothPanel1, "SmoothPanel1"},
        {Memo1, "Memo1"},
        {DefaultCategory1, "DefaultCategory1"},
        {N4, "N4"},
        {FindNotes1, "FindNotes1"},
        {miOpen, "miOpen"},
        {miFeedback, "miFeedback"},
        {N1, "N1"},
        {miExit, "miExit"},
        {popCategory, "popCategory"},
        {miSection, "miSection"},
        {miDelete, "miDelete"},
        {miRename, "miRename"},
        {N3, "N3"},
        {ImportNote1, "ImportNote1"},
        {popNote, "popNote"},
        {miRen, "miRen"},
        {miNoteCat, "miNoteCat"},
        {N2, "N2"},
        {ImportNote2, "ImportNote2"},
        {miExport, "miExport"},
        {toHTMHTMLFormat1, "toHTMHTMLFormat1"},
        {toRTFRichTextFormat1, "toRTFRichTextFormat1"},
        {toTXTTextFormat1, "toTXTTextFormat1"},
        {toNOTEformat1, "toNOTEformat1"},
    };
    for (const auto& [object, name] : named)
        object->setObjectName(QLatin1String(name));
}
