/*
 * Drives note windows with simulated presses, clicks, drags and keys, then checks their geometry,
 * button glyphs, note record and sheets. All tests but the last lay their windows out through
 * openWindow from a record in memory; the last one works with note files, because it compares a
 * window with one opened after it was closed. Each test row runs inside its own
 * NoteWindowEnvironment, which outlives the windows the test function holds. The expected heights
 * rest on a caption bar of 21 and an options panel of 64, with the body panel taking what is left
 * of the window.
 */
#include "notewintestsupport.h"

#include "notewin/frame_sheetRich.h"
#include "notewin/frame_sheettext.h"

#include "platform/rtf/richedit.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/sizingframe.h"
#include "platform/windowbehaviour.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComplex>

#include <memory>

namespace {

// A window laid out from a record the way the note operations lay one out.
std::unique_ptr<TfNote> openWindow(std::function<void(TNoteRecord&)> setUp, bool withOptions = false)
{
    // setUp changes the record before the layout; passing nullptr keeps the default record, whose
    // window the tests expect to be 310 wide and 300 high. The layout comes before show(), so the
    // window already has its final geometry when it first appears. The caller owns the window, and
    // it is gone when the test function returns, before cleanup() drops the environment.
    auto w = std::make_unique<TfNote>();
    layOutFromRecord(*w, setUp, withOptions);
    w->show();
    return w;
}

// The application's style, noting the palette of every scroll bar it draws: the style caches what it
// draws under that palette's key.
class ScrollBarPalettes final : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the style it wraps, so it gets a new instance of the same
    // name. Handing it QApplication::style() itself would take the application's own style away
    // with this object.
    ScrollBarPalettes() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The palette comes from the option because that is the one the style really draws with.
        // Other controls pass through unrecorded, and the base call below still paints the bar.
        if (control == CC_ScrollBar)
            drawn.append(option->palette);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // Mutable because the drawing override is const. The copies share their data with the palette
    // drawn, so their cacheKey() stays that of the original and can be compared later.
    mutable QList<QPalette> drawn;
};

// The palette the style draws the vertical scroll bar of window's editor with.
QPalette editorScrollBarPalette(const QWidget* window, ScrollBarPalettes& style)
{
    // The cast from QWidget is unchecked, so the window passed in must be a TfNote. Its sheet
    // editor may be of either format, as long as it is a scroll area.
    auto* editor = qobject_cast<QAbstractScrollArea*>(static_cast<const TfNote*>(window)->sheetEditor());
    QScrollBar* bar = editor->verticalScrollBar();
    // setStyle() does not take ownership: the style must live as long as the bar uses it, which is
    // why the bar is given back its normal style before the function returns.
    bar->setStyle(&style);
    // Drops palettes left from an earlier call with the same style object, so that the last entry
    // can come only from the grab below.
    style.drawn.clear();
    // grab() renders the widget at once, without waiting for a paint event, so the list is filled
    // when the call returns.
    bar->grab();
    bar->setStyle(nullptr);
    // qFatal stands in for QVERIFY here, because QVERIFY leaves with a plain return and this
    // function must return a palette. It also keeps last() from being called on an empty list.
    if (style.drawn.isEmpty())
        qFatal("the scroll bar was not drawn");
    return style.drawn.last();
}

// The widgets of the note windows' own classes that are alive.
int noteWindowWidgets()
{
    // allWidgets() includes hidden widgets and children, so a window that was closed but not yet
    // deleted still counts. The tests are joined with "or", so a widget matching two of them is
    // counted once. A result of 0 needs all note windows in the process to be gone, not just the
    // one under test.
    int count = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<TfNote*>(w) || qobject_cast<TframeSheetText*>(w) || qobject_cast<TframeSheetRich*>(w) ||
            qobject_cast<RichEdit*>(w) || w->objectName() == QLatin1String("Log"))
            ++count;
    }
    return count;
}

// Converting both sides to RGB888 leaves out differences in pixel format and transparency, so just
// size and colour decide. Two null images count as equal.
bool sameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB888) == b.convertToFormat(QImage::Format_RGB888);
}

} // namespace

// Qt Test runs the private slots as tests, in the order of declaration. A slot whose name ends in
// _data supplies the rows for the test of the same name, and init() and cleanup() run around each
// row.
class TestNoteWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<NoteWindowEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void layoutFromRecord_data();
    void layoutFromRecord();
    void layoutOnAScreenRightOfAnother();
    void storedRolledUpShowsCaptionBarOnly();
    void pinActsOnPressAndIgnoresRightPress();
    void rightPressOnToggleButtonsChangesNothing_data();
    void rightPressOnToggleButtonsChangesNothing();
    void lockThenCancelLeavesNoteUnlocked();
    void lockWithPasswordKeepsItAndWritesNothing();
    void lockPressWithoutClickUnlocksAgain_data();
    void lockPressWithoutClickUnlocksAgain();
    void optionsPanelHeights();
    void optionsButtonGrowsAndShrinksWindow();
    void rollUpAndDownByRightPress();
    void resizeModeRollsDownAndRightPressLeavesIt();
    void resizeModeKeepsTheCaptionBar();
    void captionDragsAlsoInResizeMode_data();
    void captionDragsAlsoInResizeMode();
    void receivedCategoryIsReadOnly();
    void sheetFollowsFormat();
    void nameEditRenamesNote();
    void typedNameReplacesTheDefaultOne();
    void windowsOfOneLookDrawWithOnePalette_data();
    void windowsOfOneLookDrawWithOnePalette();

private:
    // Replaced for each row, so files and settings held by the environment do not carry over from
    // one row to the next.
    std::unique_ptr<NoteWindowEnvironment> m_env;
};

void TestNoteWindow::layoutFromRecord_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    // The expected values follow from a usable area of 1024 by 768 at 0,0. Centring gives (1024 -
    // 310) / 2 = 357 and (768 - 300) / 2 = 234.
    QTest::newRow("centred at -1,-1") << QRect(-1, -1, 310, 300) << QRect(357, 234, 310, 300);
    // One negative coordinate is enough to centre the window both ways, so the stored left of 40
    // is dropped. The odd height rounds down: (768 - 301) / 2 = 233.
    QTest::newRow("only top negative") << QRect(40, -1, 300, 301) << QRect(362, 233, 300, 301);
    QTest::newRow("as stored") << QRect(10, 20, 250, 200) << QRect(10, 20, 250, 200);
    // A position too far right or down is pulled back until the window's far edge meets that of
    // the screen: 1024 - 310 = 714 here, and 768 - 300 = 468 in the next row.
    QTest::newRow("left 5000 clamped") << QRect(5000, 10, 310, 300) << QRect(714, 10, 310, 300);
    QTest::newRow("top 5000 clamped") << QRect(10, 5000, 310, 300) << QRect(10, 468, 310, 300);
    // The right edge is still aligned when the window does not fit, which pushes the left edge off
    // the screen: 1024 - 1100 = -76.
    QTest::newRow("wider than screen") << QRect(0, 0, 1100, 300) << QRect(-76, 0, 1100, 300);
    // A zero in either dimension discards both stored sizes in favour of 280 by 327, and the 500
    // is not used. Centring then works with the designed size: (1024 - 280) / 2 = 372 and (768 -
    // 327) / 2 = 220. The next row shows that a stored position is still kept in that case.
    QTest::newRow("width 0 keeps designed size") << QRect(-1, -1, 0, 500) << QRect(372, 220, 280, 327);
    QTest::newRow("height 0 keeps designed size") << QRect(5, 6, 500, 0) << QRect(5, 6, 280, 327);
}

void TestNoteWindow::layoutFromRecord()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    auto w = openWindow([&](TNoteRecord& n) {
        n.Left = stored.x();
        n.Top = stored.y();
        n.Width = stored.width();
        n.Height = stored.height();
    });
    QCOMPARE(QRect(w->pos(), w->size()), expected);
    QCOMPARE(component<SchemePanel>(w, "pCaption")->geometry(), QRect(0, 0, expected.width(), 21));
    QCOMPARE(component<SchemePanel>(w, "pMain")->geometry(), QRect(0, 21, expected.width(), expected.height() - 21));
    // The panel's tag holds the full body height, so that it can be restored after the panel has
    // been hidden. For a window of 300 it is 300 - 21 = 279.
    QCOMPARE(component<SchemePanel>(w, "pMain")->tag(), expected.height() - 21);
    QVERIFY(!component<SchemePanel>(w, "pOptions")->isVisible());
}

void TestNoteWindow::layoutOnAScreenRightOfAnother()
{
    // The primary screen's usable area begins at 1024,30 (a screen left of it, a panel above).
    TfNote::setScreenAreaSource([] { return QRect(1024, 30, 1280, 770); });
    // Centring and clamping must both add the area's origin. The free space is 1280 - 310 = 970 by
    // 770 - 300 = 470; half of it gives the offsets 485 and 235, and all of it gives the furthest
    // allowed position. The middle case already fits and stays where it was stored.
    const QList<std::pair<QRect, QRect>> cases = {
        {QRect(-1, -1, 310, 300), QRect(1024 + 485, 30 + 235, 310, 300)},
        {QRect(1500, 100, 310, 300), QRect(1500, 100, 310, 300)},
        {QRect(5000, 5000, 310, 300), QRect(1024 + 1280 - 310, 30 + 770 - 300, 310, 300)},
    };
    // Each window is destroyed before the next case opens. A failed comparison returns from the
    // whole test, so the cases after it are not tried.
    for (const auto& [stored, expected] : cases) {
        auto w = openWindow([&](TNoteRecord& n) {
            n.Left = stored.x();
            n.Top = stored.y();
            n.Width = stored.width();
            n.Height = stored.height();
        });
        QCOMPARE(QRect(w->pos(), w->size()), expected);
    }
}

void TestNoteWindow::storedRolledUpShowsCaptionBarOnly()
{
    auto w = openWindow([](TNoteRecord& n) {
        n.RolledUp = true;
        n.Height = 300;
    });
    QCOMPARE(w->height(), 21);
    QVERIFY(!component<SchemePanel>(w, "pMain")->isVisible());
    // Though the window is 21 high, the tag keeps 300 - 21 = 279 for the body. Without it the
    // right press below would have no height to return to.
    QCOMPARE(component<SchemePanel>(w, "pMain")->tag(), 279);
    // Rolled down, it gets its body back at the stored height.
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    QCOMPARE(w->height(), 300);
    QVERIFY(component<SchemePanel>(w, "pMain")->isVisible());
}

void TestNoteWindow::pinActsOnPressAndIgnoresRightPress()
{
    auto w = openWindow(nullptr);
    // The glyph table holds pairs, with the released look first and the toggled look second: 0 and
    // 1 for the pin, 2 and 3 for the lock, 4 and 5 for the options button.
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bPin")->glyph(), GlyphTable[0]));
    QTest::mousePress(component<SchemeFlatButton>(w, "bPin"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(w, "bPin")->isToggled());
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bPin")->glyph(), GlyphTable[1]));
    // The press alone must change the record, the real window state and lastOnTop() together,
    // while the note does not count as modified. The release that follows must not toggle the pin
    // back.
    QVERIFY(w->note().OnTop);
    QVERIFY(windowbehaviour::isKeptAbove(w.get()));
    QVERIFY(w->lastOnTop());
    QVERIFY(!w->modified());
    QTest::mouseRelease(component<SchemeFlatButton>(w, "bPin"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(w, "bPin")->isToggled());

    QTest::mouseClick(component<SchemeFlatButton>(w, "bPin"), Qt::RightButton);
    QVERIFY(component<SchemeFlatButton>(w, "bPin")->isToggled());
    QVERIFY(w->note().OnTop);
    QVERIFY(windowbehaviour::isKeptAbove(w.get()));

    QTest::mouseClick(component<SchemeFlatButton>(w, "bPin"), Qt::LeftButton);
    QVERIFY(!component<SchemeFlatButton>(w, "bPin")->isToggled());
    QVERIFY(!w->note().OnTop);
    QVERIFY(!windowbehaviour::isKeptAbove(w.get()));
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bPin")->glyph(), GlyphTable[0]));
    // Nothing reaches the note file before the next save.
    QVERIFY(!QFile::exists(w->note().FileName));
}

void TestNoteWindow::rightPressOnToggleButtonsChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("pin") << "bPin";
    QTest::newRow("lock") << "bLock";
    QTest::newRow("options") << "bOptions";
}

void TestNoteWindow::rightPressOnToggleButtonsChangesNothing()
{
    QFETCH(QString, button);
    auto w = openWindow(nullptr);
    auto* b = w->findChild<SchemeFlatButton*>(button);
    QVERIFY(b);
    // The starting glyph and size are taken from the window itself, so one body serves all three
    // buttons. The checks then cover the effects of each of them: on top, encrypted and the
    // options panel.
    const QImage glyph = b->glyph();
    const QSize size = w->size();
    QTest::mouseClick(b, Qt::RightButton);
    QVERIFY(!b->isToggled());
    QVERIFY(sameImage(b->glyph(), glyph));
    QCOMPARE(w->size(), size);
    QVERIFY(!w->note().OnTop);
    QVERIFY(!w->note().Encrypted);
    QVERIFY(!component<SchemePanel>(w, "pOptions")->isVisible());
}

void TestNoteWindow::lockThenCancelLeavesNoteUnlocked()
{
    auto w = openWindow(nullptr);
    // The dialog's answer has to be arranged before the click, because the click opens the dialog
    // and the result is checked as soon as it returns.
    cancelPasswordDialog();
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(!component<SchemeFlatButton>(w, "bLock")->isToggled());
    QVERIFY(!w->note().Encrypted);
    QVERIFY(w->password().isEmpty());
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bLock")->glyph(), GlyphTable[2]));
}

void TestNoteWindow::lockWithPasswordKeepsItAndWritesNothing()
{
    auto w = openWindow(nullptr);
    answerPasswordDialog(QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(w, "bLock")->isToggled());
    QVERIFY(w->note().Encrypted);
    QCOMPARE(w->password(), QByteArray("pw"));
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bLock")->glyph(), GlyphTable[3]));
    QVERIFY(!QFile::exists(w->note().FileName));

    // Unlocking asks nothing and keeps the password.
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(!component<SchemeFlatButton>(w, "bLock")->isToggled());
    QVERIFY(!w->note().Encrypted);
    QCOMPARE(w->password(), QByteArray("pw"));
}

void TestNoteWindow::lockPressWithoutClickUnlocksAgain_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    // The lock toggles on the press, but the password is asked for on a left click. Both rows give
    // a press without such a click: one lets go at x = -30, outside the button, and the other uses
    // a button that does not click.
    QTest::newRow("left released outside") << int(Qt::LeftButton) << QPoint(-30, 5);
    QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(5, 5);
}

void TestNoteWindow::lockPressWithoutClickUnlocksAgain()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    auto w = openWindow(nullptr);
    QTest::mousePress(component<SchemeFlatButton>(w, "bLock"), Qt::MouseButton(button), {}, QPoint(5, 5));
    // Between press and release the note is already marked as encrypted although it has no
    // password. The release must undo this, or the note would be left locked with nothing to lock
    // it with.
    QVERIFY(w->note().Encrypted);
    QVERIFY(component<SchemeFlatButton>(w, "bLock")->isToggled());
    QTest::mouseRelease(component<SchemeFlatButton>(w, "bLock"), Qt::MouseButton(button), {}, release);
    QVERIFY(!w->note().Encrypted);
    QVERIFY(!component<SchemeFlatButton>(w, "bLock")->isToggled());
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bLock")->glyph(), GlyphTable[2]));

    // With a password held from an earlier lock, such a press locks the note with it again.
    answerPasswordDialog(QStringLiteral("held"), QStringLiteral("held"));
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(w->note().Encrypted);
    // Unlocked again with a click, the note keeps the password.
    QTest::mouseClick(component<SchemeFlatButton>(w, "bLock"), Qt::LeftButton);
    QVERIFY(!w->note().Encrypted);
    // The same press as at the start now ends the other way: a password is held, so the lock may
    // stand without a dialog.
    QTest::mousePress(component<SchemeFlatButton>(w, "bLock"), Qt::MouseButton(button), {}, QPoint(5, 5));
    QTest::mouseRelease(component<SchemeFlatButton>(w, "bLock"), Qt::MouseButton(button), {}, release);
    QVERIFY(w->note().Encrypted);
    QVERIFY(component<SchemeFlatButton>(w, "bLock")->isToggled());
    QCOMPARE(w->password(), QByteArray("held"));
}

void TestNoteWindow::optionsPanelHeights()
{
    auto plain = openWindow([](TNoteRecord& n) { n.Height = 300; });
    // Opening with the options shown takes their 64 out of the body, not out of the stored height:
    // the window stays 300 and the body is 300 - 21 - 64 = 215.
    auto withOptions = openWindow([](TNoteRecord& n) { n.Height = 300; }, /*withOptions*/ true);
    QCOMPARE(withOptions->height(), 300);
    QVERIFY(component<SchemePanel>(withOptions, "pOptions")->isVisible());
    QVERIFY(component<SchemeFlatButton>(withOptions, "bOptions")->isToggled());
    QCOMPARE(component<SchemePanel>(withOptions, "pOptions")->geometry(), QRect(0, 21, 310, 64));
    QCOMPARE(component<SchemePanel>(withOptions, "pMain")->height(),
             component<SchemePanel>(plain, "pMain")->height() - 64);
    QVERIFY(sameImage(component<SchemeFlatButton>(withOptions, "bOptions")->glyph(), GlyphTable[5]));

    // Return in the name edit closes the panel. The window gives up the 64 and the body stays at
    // 215, so the total drops to 236.
    QTest::keyClick(component<QLineEdit>(withOptions, "eName"), Qt::Key_Return);
    QCOMPARE(withOptions->height(), 300 - 64);
    QVERIFY(!component<SchemePanel>(withOptions, "pOptions")->isVisible());
    QVERIFY(!component<SchemeFlatButton>(withOptions, "bOptions")->isToggled());
    QCOMPARE(component<SchemePanel>(withOptions, "pMain")->height(),
             component<SchemePanel>(plain, "pMain")->height() - 64);
    QVERIFY(sameImage(component<SchemeFlatButton>(withOptions, "bOptions")->glyph(), GlyphTable[4]));
}

void TestNoteWindow::optionsButtonGrowsAndShrinksWindow()
{
    auto w = openWindow([](TNoteRecord& n) { n.Height = 300; });
    // Unlike a window opened with its options shown, one that gets them by the button grows by 64,
    // from 300 to 364, and the body keeps its 279 throughout.
    const int body = component<SchemePanel>(w, "pMain")->height();
    QTest::mousePress(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QVERIFY(sameImage(component<SchemeFlatButton>(w, "bOptions")->glyph(), GlyphTable[5]));
    QTest::mouseRelease(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QVERIFY(component<SchemeFlatButton>(w, "bOptions")->isToggled());
    QVERIFY(component<SchemePanel>(w, "pOptions")->isVisible());
    QCOMPARE(component<SchemePanel>(w, "pOptions")->tag(), 64);
    QCOMPARE(w->height(), 364);
    QCOMPARE(component<SchemePanel>(w, "pMain")->height(), body);
    QTest::mouseClick(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QCOMPARE(w->height(), 300);
    QCOMPARE(component<SchemePanel>(w, "pMain")->height(), body);
    QVERIFY(!component<SchemePanel>(w, "pOptions")->isVisible());
}

void TestNoteWindow::rollUpAndDownByRightPress()
{
    auto w = openWindow([](TNoteRecord& n) { n.Height = 300; });
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    QCOMPARE(w->height(), 21);
    QVERIFY(!component<SchemePanel>(w, "pMain")->isVisible());
    QCOMPARE(component<SchemePanel>(w, "pMain")->tag(), 279);
    QTest::mouseRelease(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    // The middle button must leave the note rolled up; the right press after it brings back the
    // height kept in the tag, 21 + 279 = 300.
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::MiddleButton);
    QCOMPARE(w->height(), 21);
    QTest::mouseRelease(component<SchemeBevelLabel>(w, "lCaption"), Qt::MiddleButton);
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    QCOMPARE(w->height(), 300);
    QCOMPARE(component<SchemePanel>(w, "pMain")->height(), 279);
}

void TestNoteWindow::resizeModeRollsDownAndRightPressLeavesIt()
{
    auto w = openWindow([](TNoteRecord& n) {
        n.Height = 300;
        n.RolledUp = true;
    });
    auto other = openWindow(nullptr);
    QCOMPARE(w->height(), 21);
    // Sizing needs a visible body, so the double click also rolls the note down, from 21 to 300.
    QTest::mouseDClick(component<SchemeBevelLabel>(w, "lCaption"), Qt::LeftButton);
    QVERIFY(w->resizeMode());
    QVERIFY(component<SizingFrame>(w, "sizingFrame")->isActive());
    QVERIFY(component<SchemePanel>(w, "pMain")->isVisible());
    QCOMPARE(w->height(), 300);
    QVERIFY(!other->resizeMode());
    QVERIFY(!component<SizingFrame>(other, "sizingFrame")->isActive());

    // A third note opened meanwhile, and the other entering resize mode, leave this one alone.
    auto third = openWindow(nullptr);
    QVERIFY(!third->resizeMode());
    // Resize mode belongs to each window by itself, so two can be in it at once.
    QTest::mouseDClick(component<SchemeBevelLabel>(other, "lCaption"), Qt::LeftButton);
    QVERIFY(other->resizeMode());
    QVERIFY(w->resizeMode());

    // One right press does two things: it leaves resize mode and rolls the note up again. A second
    // double click, used on the other window further down, leaves the mode with the body still
    // visible.
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::RightButton);
    QVERIFY(!w->resizeMode());
    QVERIFY(!component<SizingFrame>(w, "sizingFrame")->isActive());
    QCOMPARE(w->height(), 21);
    QVERIFY(other->resizeMode());
    QVERIFY(component<SizingFrame>(other, "sizingFrame")->isActive());
    QVERIFY(!third->resizeMode());

    QTest::mouseDClick(component<SchemeBevelLabel>(other, "lCaption"), Qt::LeftButton);
    QVERIFY(!other->resizeMode());
    QVERIFY(!component<SizingFrame>(other, "sizingFrame")->isActive());
    QVERIFY(component<SchemePanel>(other, "pMain")->isVisible());
}

void TestNoteWindow::resizeModeKeepsTheCaptionBar()
{
    auto w = openWindow([](TNoteRecord& n) {
        n.Left = 100;
        n.Top = 100;
    });
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->lCaptionDblClick();
    // The bottom edge's grip, dragged far above the window's top.
    QWidget* grip = w->childAt(w->width() / 2, w->height() - 1);
    QVERIFY(grip);
    QCOMPARE(grip->cursor().shape(), Qt::SizeVerCursor);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(1, 1));
    // The drag asks for about 600 less height than the window has. The height must stop at the
    // caption bar, and the top edge must stay at 100 instead of being pushed along.
    QTest::mouseMove(grip, QPoint(1, -600));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(1, -600));
    QCOMPARE(w->height(), component<SchemePanel>(w, "pCaption")->height());
    QCOMPARE(w->pos(), QPoint(100, 100));
}

void TestNoteWindow::captionDragsAlsoInResizeMode_data()
{
    QTest::addColumn<bool>("resizeMode");
    QTest::newRow("borderless") << false;
    QTest::newRow("resize mode") << true;
}

void TestNoteWindow::captionDragsAlsoInResizeMode()
{
    QFETCH(bool, resizeMode);
    auto w = openWindow([](TNoteRecord& n) {
        n.Left = 100;
        n.Top = 100;
    });
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (resizeMode)
        w->lCaptionDblClick();
    QCOMPARE(w->resizeMode(), resizeMode);
    QTest::mousePress(component<SchemeBevelLabel>(w, "lCaption"), Qt::LeftButton, {}, QPoint(10, 5));
    // The pointer moves by 30,20, so the window goes from 100,100 to 130,120. The label has moved
    // with it by the time of the release, whose position therefore lies further on the screen; the
    // window must not follow it a second time.
    QTest::mouseMove(component<SchemeBevelLabel>(w, "lCaption"), QPoint(40, 25));
    QTest::mouseRelease(component<SchemeBevelLabel>(w, "lCaption"), Qt::LeftButton, {}, QPoint(40, 25));
    QCOMPARE(w->pos(), QPoint(130, 120));
    QCOMPARE(w->height(), 300);
}

void TestNoteWindow::receivedCategoryIsReadOnly()
{
    auto w = openWindow([](TNoteRecord& n) {
        // The category alone makes the note read-only. The record asks for a toolbar as well, to
        // show that a locked sheet keeps it hidden despite that.
        n.Category = "[Received] ";
        n.RichText = true;
        n.Toolbar = true;
    });
    QVERIFY(w->readOnly());
    QCOMPARE(component<SchemeButton>(w, "bClose")->textColor(), QColor(Qt::red));
    QVERIFY(component<QLineEdit>(w, "eName")->isReadOnly());
    QVERIFY(!component<SchemeButton>(w, "bFormat")->isEnabled());
    QVERIFY(!component<SchemeButton>(w, "bCategory")->isEnabled());
    // isHidden() reads the button's own state, while isVisible() would also be false because of a
    // hidden parent.
    QVERIFY(component<SchemeFlatButton>(w, "bLoad")->isHidden());
    QVERIFY(richSheet(w));
    QVERIFY(richSheet(w)->locked());
    QVERIFY(!richSheet(w)->toolbarVisible());
    QVERIFY(!component<SchemePanel>(richSheet(w), "pToolbar")->isVisible());
    QVERIFY(richEditor(w)->isReadOnly());
    // Pinning and locking stay available, unlike the controls that change the note's format,
    // category or text.
    QVERIFY(component<SchemeFlatButton>(w, "bPin")->isEnabled());
    QVERIFY(component<SchemeFlatButton>(w, "bLock")->isEnabled());
    QCOMPARE(component<SchemeBevelLabel>(w, "lCategory")->text(), QStringLiteral("[Received] "));
}

void TestNoteWindow::sheetFollowsFormat()
{
    auto plain = openWindow([](TNoteRecord& n) {
        n.Body = NoteBody{"first", "second"};
        n.FontName = "Courier";
        n.FontSize = 12;
        // The lowest byte is red, so 0x0000FF becomes QColor(255, 0, 0).
        n.FontColor = 0x0000FF; // red
    });
    QVERIFY(textSheet(plain));
    QVERIFY(!richSheet(plain));
    QCOMPARE(textLog(plain)->toPlainText(), QStringLiteral("first\nsecond"));
    QCOMPARE(textLog(plain)->font().family(), QStringLiteral("Courier"));
    QCOMPARE(textLog(plain)->font().pointSize(), 12);
    QCOMPARE(textLog(plain)->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(textSheet(plain)->geometry(), component<SchemePanel>(plain, "pMain")->rect());
    QCOMPARE(component<SchemeBevelLabel>(plain, "lFormat")->text(), QStringLiteral("Plain Text"));
    QVERIFY(!component<SchemeFlatButton>(plain, "bFont")->isHidden());
    // Filling the sheet from the record must not count as an edit.
    QVERIFY(!textSheet(plain)->modified());

    auto rich = openWindow([](TNoteRecord& n) {
        n.RichText = true;
        n.Toolbar = true;
        // The closing \par adds no empty line to the plain text read back below.
        n.Body = NoteBody{"{\\rtf1\\ansi {\\b bold} text\\par}"};
    });
    QVERIFY(richSheet(rich));
    QVERIFY(!textSheet(rich));
    QCOMPARE(richEditor(rich)->plainText(), QStringLiteral("bold text"));
    QVERIFY(richSheet(rich)->toolbarVisible());
    QCOMPARE(component<SchemeBevelLabel>(rich, "lFormat")->text(), QStringLiteral("Formatted Text"));
    QVERIFY(component<SchemeFlatButton>(rich, "bFont")->isHidden());
    QCOMPARE(richEditor(rich)->defaultAttributes().fontName, QStringLiteral("Verdana"));
    QCOMPARE(richEditor(rich)->defaultAttributes().size, 8);
    QCOMPARE(richEditor(rich)->palette().color(QPalette::Base), QColor(176, 169, 151));

    // Resizing the window resizes the sheet with the body.
    rich->resize(400, 350);
    QCOMPARE(richSheet(rich)->geometry(), component<SchemePanel>(rich, "pMain")->rect());
    QCOMPARE(component<SchemePanel>(rich, "pMain")->height(), 350 - 21);
}

void TestNoteWindow::nameEditRenamesNote()
{
    auto w = openWindow([](TNoteRecord& n) { n.Name = "Shopping"; }, /*withOptions*/ true);
    QCOMPARE(component<SchemeBevelLabel>(w, "lCaption")->text(), QStringLiteral("Shopping"));
    QCOMPARE(component<QLineEdit>(w, "eName")->text(), QStringLiteral("Shopping"));
    QVERIFY(!w->modified());
    // The name is not selected here, so the key is added at its end. Each edit goes straight into
    // the record and the caption, without waiting for Return.
    QTest::keyClicks(component<QLineEdit>(w, "eName"), QStringLiteral("!"));
    QVERIFY(w->modified());
    QCOMPARE(w->note().Name, QByteArray("Shopping!"));
    QCOMPARE(component<SchemeBevelLabel>(w, "lCaption")->text(), QStringLiteral("Shopping!"));
}

void TestNoteWindow::typedNameReplacesTheDefaultOne()
{
    auto w = openWindow([](TNoteRecord& n) { n.Name = "21 Dec 2026 22:39:43"; }, /*withOptions*/ true);
    w->activateWindow();
    // focusWidget() is null until the application has an active window, so the checks and keys
    // below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), component<QLineEdit>(w, "eName"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Groceries"));
    QCOMPARE(w->note().Name, QByteArray("Groceries"));

    // Hidden and shown again by the options button: the name is selected again.
    QTest::mousePress(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QTest::mousePress(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), component<QLineEdit>(w, "eName"));
    QCOMPARE(component<QLineEdit>(w, "eName")->selectedText(), QStringLiteral("Groceries"));

    // A click places the caret; the window's return keeps it.
    QTest::mouseClick(component<QLineEdit>(w, "eName"), Qt::LeftButton, {},
                      QPoint(2, component<QLineEdit>(w, "eName")->height() / 2));
    QVERIFY(!component<QLineEdit>(w, "eName")->hasSelectedText());
    auto other = openWindow(nullptr);
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), component<QLineEdit>(w, "eName"));
    QVERIFY(!component<QLineEdit>(w, "eName")->hasSelectedText());
}

void TestNoteWindow::windowsOfOneLookDrawWithOnePalette_data()
{
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain") << false;
    QTest::newRow("rich") << true;
}

void TestNoteWindow::windowsOfOneLookDrawWithOnePalette()
{
    QFETCH(bool, rich);
    const QString path = m_env->writeNote(QStringLiteral("look.note"), [&](TNoteRecord& n) {
        n.RichText = rich;
        n.Body = NoteBody{rich ? "{\\rtf1\\ansi a note\\par}" : "a note"};
        n.FontColor = 0x00FF00;
    });
    const auto openAndDraw = [&path](ScrollBarPalettes& style) {
        // Opening by path goes through the list of open notes, so the window is found again by its
        // handle and is not owned here.
        OpenNoteWindow(path, QString(), true);
        NoteHandle handle = 0;
        if (!FindOpenNote(path, handle))
            qFatal("the note did not open");
        TfNote* w = NoteWindowFromHandle(handle);
        const QPalette drawn = editorScrollBarPalette(w, style);
        // The shared palette has the colours of the editor's own.
        if (drawn != qobject_cast<QAbstractScrollArea*>(w->sheetEditor())->verticalScrollBar()->palette())
            qFatal("the scroll bar was drawn in other colours than its own");
        // The palette is taken before the window closes; w must not be used after this.
        QTest::mouseClick(component<SchemeButton>(w, "bClose"), Qt::LeftButton);
        // Deferred deletion normally waits for the event loop, which does not run here. Sending
        // those events now lets the widget count that follows reach 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return drawn;
    };

    ScrollBarPalettes style;
    const QPalette first = openAndDraw(style);
    QCOMPARE(noteWindowWidgets(), 0);
    // The note opened again looks as it did: the style finds what it drew for the first window.
    const QPalette again = openAndDraw(style);
    // Equal colours are not enough: two palettes can compare equal and still have different keys,
    // and the style would then draw and cache the same thing again for each window.
    QCOMPARE(again.cacheKey(), first.cacheKey());
    QCOMPARE(noteWindowWidgets(), 0);

    // A note of another colour is another look.
    const QString other = m_env->writeNote(QStringLiteral("other.note"), [&](TNoteRecord& n) {
        n.RichText = rich;
        n.FontColor = 0x0000FF;
    });
    // This window is loaded by hand and owned by the test, so it stays open while its palette is
    // read and compared.
    auto w = std::make_unique<TfNote>();
    w->readNoteFile(other);
    w->LoadFromNote(false);
    w->show();
    const QPalette otherLook = editorScrollBarPalette(w.get(), style);
    QVERIFY(otherLook.cacheKey() != first.cacheKey());
    QCOMPARE(otherLook.color(QPalette::Text), QColor(255, 0, 0));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the definition.
QTEST_MAIN(TestNoteWindow)
#include "test_note_window.moc"
