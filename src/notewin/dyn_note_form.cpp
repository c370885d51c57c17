/*
 * Builds the child controls of the note window in one pass: a caption strip, an options panel
 * directly beneath it that starts hidden, the main panel, a timer and the sizing frame. Small
 * factory functions give buttons and labels their common look, and createComponents then overrides
 * single properties where a control differs. The controls are stored in TfNote members, and their
 * Qt parents own them. Signals are connected at the end, once the controls exist and hold their
 * initial texts, so filling them in does not run the handlers.
 */
#include "notewin/dyn_note.h"

#include "notewin/formparts.h"

#include "platform/anchors.h"
#include "platform/core/demandtimer.h"
#include "platform/formfont.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/sizingframe.h"

#include <QLineEdit>

// The components of the note window, their places, looks and handlers.

namespace {

// Handed to tCheck below; createComponents sets the interval but does not start the timer.
constexpr int kTimerInterval = 100;

// Glyph indexes (the buttons' tags).
constexpr int kGlyphPin = 0;
// The toggle buttons use 0, 2 and 4, each followed by an unused number, while the plain buttons
// run from 6 to 9 without gaps. Check how SchemeFlatButton draws a toggled tag before giving 1, 3
// or 5 to another button.
constexpr int kGlyphLock = 2;
constexpr int kGlyphOptions = 4;
constexpr int kGlyphFont = 6;
constexpr int kGlyphSave = 7;
constexpr int kGlyphLoad = 8;
constexpr int kGlyphSend = 9;

// The height is fixed at 19 pixels, so callers pass just position and width. The button shows a
// glyph chosen by its tag instead of a text, which leaves the tooltip as its explanation.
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
    // Without a focus policy a click leaves the keyboard focus where it was, so the user can go on
    // typing in the note.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Serves two roles. With bevelled set, the label shows a value and keeps its bevel; otherwise it
// is a flat, right-aligned field name whose text ends next to its value. "Name:" at 24 with width
// 41 and "Format:" at 4 with width 61 both end at 65, three pixels before the values at 68.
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

// Sets no font, so a caller that needs a particular one, as bClose does, sets it afterwards.
SchemeButton* makeTextButton(QWidget* parent, int left, int top, int width, int height, const QString& text)
{
    auto* button = new SchemeButton(text, parent);
    button->setGeometry(left, top, width, height);
    button->setTextColor(Qt::white);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

// Must run once per window: it allocates without looking at the members, so a second call would
// add a second set of children and leave the members pointing at those.
void TfNote::createComponents()
{
    pCaption = new SchemePanel(this);
    pCaption->setObjectName(QStringLiteral("pCaption"));
    pCaption->setGeometry(0, 0, kDesignedWidth, kCaptionHeight);
    pCaption->setFont(formfont::verdana());

    // The caption row is laid out by hand from left to right: bPin 0 to 21, lCaption 24 to 208,
    // bLock 210 to 231, bOptions 232 to 252, bClose 252 to 273. Widening one of them means moving
    // its neighbours too.
    bPin = makeGlyphButton(pCaption, 0, 1, 21, kGlyphPin, true, QStringLiteral("Toggle always-on-top"));
    bPin->setObjectName(QStringLiteral("bPin"));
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
    // Replaces the scheme set by the factory with the one used for hovering, so this button has
    // the same text scheme in both states.
    bOptions->setFlatTextScheme(ColorScheme::ccManuscript);
    bOptions->setTextColor(Qt::yellow);
    bClose = makeTextButton(pCaption, 252, 1, 21, 18, QStringLiteral("X"));
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setToolTip(QStringLiteral("Close"));
    bClose->setFont(formfont::verdana(formfont::Size::pixels(13), true));
    bClose->setTextColor(Qt::yellow);
    bClose->setHoverColor(Qt::black);
    bClose->setHoverTextColor(Qt::black);
    // When the caption grows, the label takes up the extra width and the three buttons keep their
    // distance from the right edge. bPin needs no anchor because it stays at the left.
    anchors::anchor(lCaption, anchors::Left | anchors::Top | anchors::Right);
    // The casts are needed because a braced list in a range-based for must have a single element
    // type, and these pointers are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(bLock), static_cast<QWidget*>(bOptions), static_cast<QWidget*>(bClose)})
        anchors::anchor(w, anchors::Top | anchors::Right);

    pOptions = new SchemePanel(this);
    pOptions->setObjectName(QStringLiteral("pOptions"));
    pOptions->setGeometry(0, kCaptionHeight, kDesignedWidth, kOptionsHeight);
    // An explicit hide makes Qt keep the panel hidden when the window itself is shown; it appears
    // when something shows it directly.
    pOptions->hide();
    bSend = makeGlyphButton(pOptions, 2, 2, 21, kGlyphSend, false, QStringLiteral("Send Note over the Internet"));
    bSend->setObjectName(QStringLiteral("bSend"));
    // The panel holds three rows 20 pixels apart, with labels at 4, 24 and 44. The right-hand
    // buttons line up at 268: bSave is 247 + 21, bFormat and bCategory are 199 + 69.
    tmpName = makeLabel(pOptions, 24, 4, 41, 13, QStringLiteral("Name:"), false);
    eName = new QLineEdit(QStringLiteral("<Note Name>"), pOptions);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setGeometry(68, 4, 128, 13);
    // At 13 pixels high the field has no room to spare for a frame, nor for the padding that the
    // style sheet below sets to zero.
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
    tmpFormat = makeLabel(pOptions, 4, 24, 61, 13, QStringLiteral("Format:"), false);
    lFormat = makeLabel(pOptions, 68, 24, 128, 13, QStringLiteral("Plain Text"), true);
    bFormat = makeTextButton(pOptions, 199, 24, 69, 16, QStringLiteral("Switch"));
    tmpCategory = makeLabel(pOptions, 4, 44, 61, 13, QStringLiteral("Category:"), false);
    lCategory = makeLabel(pOptions, 68, 44, 128, 13, QStringLiteral("<category>"), true);
    bCategory = makeTextButton(pOptions, 199, 44, 69, 16, QStringLiteral("Change..."));
    for (QWidget* w : {static_cast<QWidget*>(eName), static_cast<QWidget*>(lFormat), static_cast<QWidget*>(lCategory)})
        anchors::anchor(w, anchors::Left | anchors::Top | anchors::Right);
    for (QWidget* w : {static_cast<QWidget*>(bFont), static_cast<QWidget*>(bLoad), static_cast<QWidget*>(bSave),
                       static_cast<QWidget*>(bFormat), static_cast<QWidget*>(bCategory)})
        anchors::anchor(w, anchors::Top | anchors::Right);

    // Gets no geometry here, unlike the two panels above, so its place has to be set before it is
    // of use.
    pMain = new SchemePanel(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setFont(formfont::verdana());
    pMain->setTextColor(Qt::white);

    tCheck = new DemandTimer(this);
    tCheck->setInterval(kTimerInterval);

    sizingFrame = new SizingFrame(this);

    // The lambdas drop the signal arguments that a handler does not take. Passing this as the
    // context object ends the connection when the window is destroyed.
    connect(bPin, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bPinMouseDown(button); });
    connect(bLock, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bLockMouseDown(button); });
    // The lock button has separate handlers for press, release and click, so one ordinary click
    // can run all three; the release also passes its position.
    connect(bLock, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { bLockMouseUp(button, pos); });
    connect(bLock, &SchemeControl::clicked, this, &TfNote::bLockClick);
    connect(bOptions, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { bOptionsMouseDown(button); });
    connect(lCaption, &SchemeControl::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) { lCaptionMouseDown(button, pos); });
    connect(lCaption, &SchemeControl::doubleClicked, this, &TfNote::lCaptionDblClick);
    // Connected after the constructor has set "<Note Name>", so that text causes no call. Later
    // setText calls do reach eNameChange, since textChanged also fires for changes made by code.
    connect(eName, &QLineEdit::textChanged, this, &TfNote::eNameChange);
    // Events for the name field pass through TfNote::eventFilter before the field sees them.
    eName->installEventFilter(this);
    // Stays last so that it can rely on the controls created above.
    connectCommands();
}
