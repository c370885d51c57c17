/*
 * Builds the whole widget tree of the note window in one pass: a caption strip at the top, the
 * options panel below it, the body panel, two timers and the sizing frame. Three small helpers
 * give buttons and labels their shared look, and setupUi then overrides it for single controls. No
 * signal is connected here; TfNote::connectCommands ties the command buttons and timers to their
 * handlers afterwards, so setupUi has to run first. Positions are absolute for the designed width,
 * and anchors describe how controls follow a wider or narrower window.
 */
#include "notewin/dyn_note_form.h"

#include "platform/anchors.h"
#include "platform/core/demandtimer.h"
#include "platform/formfont.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/sizingframe.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// The designed layout.
constexpr int kDesignedWidth = 280;
// Also the top of the options panel, which therefore covers 21 up to 85 when it is open.
constexpr int kCaptionHeight = 21;
constexpr int kOptionsHeight = 64;

// TfNote::tCheckTimer adds this interval to a count and saves once the count exceeds 1000.
// Counting from 0, the tenth tick reaches exactly 1000 and is not enough; the eleventh, at 1100,
// runs the save check.
constexpr int kTimerInterval = 100;
// A save that failed (a full disk) is tried again this long after, until one succeeds.
constexpr int kRetryInterval = 3000;

// Glyph indexes (the buttons' tags).
constexpr int kGlyphPin = 0;
// The toggle buttons use 0, 2 and 4; the plain buttons run on from 6 without gaps.
constexpr int kGlyphLock = 2;
constexpr int kGlyphOptions = 4;
constexpr int kGlyphFont = 6;
constexpr int kGlyphSave = 7;
constexpr int kGlyphLoad = 8;
constexpr int kGlyphSend = 9;

// The height is fixed at 19, so a button placed at top 1 in the 21 pixel caption leaves one pixel
// free above and below it.
SchemeFlatButton* makeGlyphButton(QWidget* parent, int left, int top, int width, int tag, bool toggle,
                                  const QString& hint)
{
    auto* button = new SchemeFlatButton(parent);
    button->setGeometry(left, top, width, 19);
    button->setTag(tag);
    button->setToggleButton(toggle);
    button->setToolTip(hint);
    button->setFlatTextScheme(ColorScheme::ccBrushedSteel);
    button->setHoverTextScheme(ColorScheme::ccManuscript);
    // A click must not take the keyboard focus, or the caret would leave the text being edited
    // with each press of a button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Makes two kinds of label: bevelled ones show a value, the others are captions aligned right
// against the value beside them. The captions all end at 65 (24 + 41 or 4 + 61), three pixels
// before the values at 68.
SchemeBevelLabel* makeLabel(QWidget* parent, int left, int top, int width, int height, const QString& text,
                            bool bevelled)
{
    auto* label = new SchemeBevelLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->setFont(formfont::verdana());
    label->setTextColor(Qt::white);
    if (bevelled) {
        label->setVerticallyCentered(true);
    } else {
        label->setBevel(BevelStyle::None);
        label->setAlignment(Qt::AlignRight);
    }
    return label;
}

SchemeButton* makeTextButton(QWidget* parent, int left, int top, int width, int height, const QString& text)
{
    auto* button = new SchemeButton(text, parent);
    button->setGeometry(left, top, width, height);
    button->setTextColor(Qt::white);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

// Call it once for a form: the fields are plain pointers, and a second call would overwrite them
// while the first set of components stayed in the form. Qt's parent chain owns everything made
// here, so nothing is to be deleted through the fields.
void Ui::fNote::setupUi(QWidget* form)
{
    pCaption = new SchemePanel(form);
    pCaption->setObjectName(QStringLiteral("pCaption"));
    pCaption->setGeometry(0, 0, kDesignedWidth, kCaptionHeight);
    pCaption->setFont(formfont::verdana());

    bPin = makeGlyphButton(pCaption, 0, 1, 21, kGlyphPin, true, QStringLiteral("Toggle always-on-top"));
    bPin->setObjectName(QStringLiteral("bPin"));
    // The text is a placeholder until the window puts the note's name here, as eNameChange does
    // while the name is typed.
    lCaption = new SchemeBevelLabel(QStringLiteral("<name>"), pCaption);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lCaption->setGeometry(24, 2, 184, 17);
    lCaption->setBevel(BevelStyle::None);
    lCaption->setVerticallyCentered(true);
    lCaption->setFont(formfont::verdana());
    lCaption->setTextColor(Qt::white);
    lCaption->setToolTip(QStringLiteral("Right-click for window-shade mode, double click to toggle resizing"));
    bLock = makeGlyphButton(pCaption, 210, 1, 21, kGlyphLock, true, QStringLiteral("Toggle encryption"));
    bLock->setObjectName(QStringLiteral("bLock"));
    bOptions = makeGlyphButton(pCaption, 232, 1, 20, kGlyphOptions, true, QStringLiteral("Toggle options"));
    bOptions->setObjectName(QStringLiteral("bOptions"));
    // Must follow makeGlyphButton, which has already set the scheme shared by the other glyph
    // buttons.
    bOptions->setFlatTextScheme(ColorScheme::ccManuscript);
    bOptions->setTextColor(Qt::yellow);
    bClose = makeTextButton(pCaption, 252, 1, 21, 18, QStringLiteral("X"));
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setToolTip(QStringLiteral("Close"));
    bClose->setFont(formfont::verdana(formfont::Size::pixels(13), true));
    bClose->setTextColor(Qt::yellow);
    bClose->setHoverColor(Qt::black);
    bClose->setHoverTextColor(Qt::black);
    // The caption text stretches while the three buttons keep to the right edge: with the panel
    // 100 pixels wider, lCaption grows from 184 to 284 and bLock moves from 210 to 310.
    anchors::anchor(lCaption, anchors::Left | anchors::Top | anchors::Right);
    // The casts are needed because a braced list must have a single element type, and these
    // pointers are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(bLock), static_cast<QWidget*>(bOptions), static_cast<QWidget*>(bClose)})
        anchors::anchor(w, anchors::Top | anchors::Right);

    pOptions = new SchemePanel(form);
    pOptions->setObjectName(QStringLiteral("pOptions"));
    pOptions->setGeometry(0, kCaptionHeight, kDesignedWidth, kOptionsHeight);
    // An explicitly hidden child stays hidden when Qt shows its parent, so the panel does not open
    // along with the window.
    pOptions->hide();
    bSend = makeGlyphButton(pOptions, 2, 2, 21, kGlyphSend, false, QStringLiteral("Send Note over the Internet"));
    bSend->setObjectName(QStringLiteral("bSend"));
    tmpName = makeLabel(pOptions, 24, 4, 41, 13, QStringLiteral("Name:"), false);
    tmpName->setObjectName(QStringLiteral("tmpName"));
    eName = new QLineEdit(QStringLiteral("<Note Name>"), pOptions);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setGeometry(68, 4, 128, 13);
    // Without a frame, and with the padding set to zero below, the 13 pixels of height are left to
    // the text.
    eName->setFrame(false);
    eName->setFont(formfont::verdana());
    eName->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; padding: 0px; }"));
    bFont = makeGlyphButton(pOptions, 199, 2, 21, kGlyphFont, false, QStringLiteral("Change Font Settings"));
    bFont->setObjectName(QStringLiteral("bFont"));
    bLoad = makeGlyphButton(pOptions, 223, 2, 21, kGlyphLoad, false,
                            QStringLiteral("Import text file/Load Note from File"));
    bLoad->setObjectName(QStringLiteral("bLoad"));
    bSave = makeGlyphButton(pOptions, 247, 2, 21, kGlyphSave, false, QStringLiteral("Export Note to File"));
    bSave->setObjectName(QStringLiteral("bSave"));
    // The rows repeat every 20 pixels (4, 24, 44): caption, value from 68 to 196, button from 199.
    // The last button ends at 60, inside the panel's 64.
    tmpFormat = makeLabel(pOptions, 4, 24, 61, 13, QStringLiteral("Format:"), false);
    tmpFormat->setObjectName(QStringLiteral("tmpFormat"));
    lFormat = makeLabel(pOptions, 68, 24, 128, 13, QStringLiteral("Plain Text"), true);
    lFormat->setObjectName(QStringLiteral("lFormat"));
    bFormat = makeTextButton(pOptions, 199, 24, 69, 16, QStringLiteral("Switch"));
    bFormat->setObjectName(QStringLiteral("bFormat"));
    tmpCategory = makeLabel(pOptions, 4, 44, 61, 13, QStringLiteral("Category:"), false);
    tmpCategory->setObjectName(QStringLiteral("tmpCategory"));
    lCategory = makeLabel(pOptions, 68, 44, 128, 13, QStringLiteral("<category>"), true);
    lCategory->setObjectName(QStringLiteral("lCategory"));
    bCategory = makeTextButton(pOptions, 199, 44, 69, 16, QStringLiteral("Change..."));
    bCategory->setObjectName(QStringLiteral("bCategory"));
    for (QWidget* w : {static_cast<QWidget*>(eName), static_cast<QWidget*>(lFormat), static_cast<QWidget*>(lCategory)})
        anchors::anchor(w, anchors::Left | anchors::Top | anchors::Right);
    for (QWidget* w : {static_cast<QWidget*>(bFont), static_cast<QWidget*>(bLoad), static_cast<QWidget*>(bSave),
                       static_cast<QWidget*>(bFormat), static_cast<QWidget*>(bCategory)})
        anchors::anchor(w, anchors::Top | anchors::Right);

    // Its tag is taken: saveNote keeps the unrolled body height there and reads it back when the
    // note is rolled up, so it must not serve another purpose.
    pMain = new SchemePanel(form);
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setFont(formfont::verdana());
    pMain->setTextColor(Qt::white);

    tCheck = new DemandTimer(form);
    tCheck->setObjectName(QStringLiteral("tCheck"));
    tCheck->setInterval(kTimerInterval);

    tRetry = new QTimer(form);
    tRetry->setObjectName(QStringLiteral("tRetry"));
    // One failure leads to one more attempt: saveFailed starts the timer again each time and
    // saveSucceeded stops it. Its timeout only wakes tCheck, which does the saving.
    tRetry->setSingleShot(true);
    tRetry->setInterval(kRetryInterval);

    // Qt stacks a new child above its older siblings, so being created last puts the frame on top
    // of the panels.
    sizingFrame = new SizingFrame(form);
    sizingFrame->setObjectName(QStringLiteral("sizingFrame"));
}
