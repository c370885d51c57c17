/*
 * Drives the flat button, check box, radio button, up-down, tab set, anchors and bevel label with
 * simulated mouse input and resizes, and checks the order in which state changes and signals
 * happen. The mouse tests share one pattern: build the control on the stack, connect a handler or
 * spy, send a press and a release, then compare what the handler saw with the state afterwards.
 * The expected order is mouse-down handler, then the control's own change, then the release with
 * its click. The slots share no state, so they can run alone or in any order.
 */
#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/schemebevellabel.h"
#include "platform/schemecheckbox.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"
#include "platform/schemetabset.h"
#include "platform/schemeupdown.h"

#include <QSignalSpy>
#include <QtTest>

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name without that ending, so the two must be renamed together.
class TestControls final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggleButtonTogglesOnPressAfterMouseDown_data();
    void toggleButtonTogglesOnPressAfterMouseDown();
    void clickOnlyOnLeftReleaseOverButton();
    void plainFlatButtonDoesNotToggle();
    void doubleClickOnToggleButtonTogglesTwice();
    void checkBoxTogglesOnPressClicksOnRelease();
    void checkBoxFromCodeRunsNoHandler();
    void radioButtonUnchecksSiblings();
    void upDownStepsByHalfAfterHandler_data();
    void upDownStepsByHalfAfterHandler();
    void tabSetSelectsOnPressBeforeMouseUp();
    void anchorsKeepRightAndBottomDistance();
    void labelTextMovedIntoItsBoxShowsWhole_data();
    void labelTextMovedIntoItsBoxShowsWhole();
};

void TestControls::toggleButtonTogglesOnPressAfterMouseDown_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("middle") << Qt::MiddleButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
}

void TestControls::toggleButtonTogglesOnPressAfterMouseDown()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, toggles);
    QWidget window;
    // Declared after its parent, so it is destroyed first and takes itself out of the window's
    // children. In the other order the window would delete an object that lives on the stack.
    SchemeFlatButton b(&window);
    b.setGeometry(0, 0, 21, 19);
    b.setToggleButton(true);
    window.show();
    QStringList log;
    // Runs inside the press, so the log holds the state at the moment of the signal. It is filled
    // for the right button too, which reports its press but does not toggle.
    connect(&b, &SchemeControl::mouseDown, &window, [&](Qt::MouseButton pressed, Qt::KeyboardModifiers, QPoint) {
        log << QStringLiteral("down %1 toggled=%2").arg(int(pressed)).arg(b.isToggled());
    });
    QTest::mousePress(&b, button, {}, QPoint(5, 5));
    // The handler saw the old state; the button has its new state right after the press.
    QCOMPARE(log, QStringList{QStringLiteral("down %1 toggled=0").arg(int(button))});
    QCOMPARE(b.isToggled(), toggles);
    QTest::mouseRelease(&b, button, {}, QPoint(5, 5));
    // The release must not toggle a second time, whichever button was used.
    QCOMPARE(b.isToggled(), toggles);
}

// The three rounds build on each other: the left press toggles on, the middle press off, the last
// left press on again. Taking out or swapping a round changes the toggled states expected after
// it.
void TestControls::clickOnlyOnLeftReleaseOverButton()
{
    QWidget window;
    SchemeFlatButton b(&window);
    b.setGeometry(0, 0, 21, 19);
    b.setToggleButton(true);
    window.show();
    QSignalSpy clicks(&b, &SchemeControl::clicked);
    QSignalSpy ups(&b, &SchemeControl::mouseUp);

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 40 lies beyond the 21 px width. The button still gets this release and reports mouseUp,
    // but no click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 5)); // released beside it
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(ups.count(), 1);
    QVERIFY(b.isToggled()); // the press toggled it all the same

    QTest::mousePress(&b, Qt::MiddleButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::MiddleButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!b.isToggled());

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    QVERIFY(b.isToggled());
}

void TestControls::plainFlatButtonDoesNotToggle()
{
    SchemeFlatButton b;
    b.resize(21, 19);
    b.show();
    QSignalSpy clicks(&b, &SchemeControl::clicked);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!b.isToggled());
    QCOMPARE(clicks.count(), 1);
    // The count stays at the 1 from the real click above, so a signal sent by setToggled would
    // show as 2.
    b.setToggled(true); // from code: drawn down, no signal
    QCOMPARE(clicks.count(), 1);
    QVERIFY(b.isToggled());
}

void TestControls::doubleClickOnToggleButtonTogglesTwice()
{
    SchemeFlatButton b;
    b.resize(21, 19);
    b.setToggleButton(true);
    b.show();
    // The double click goes to the native window and not to the widget, so the window has to be on
    // screen before it is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy downs(&b, &SchemeControl::mouseDown);
    QSignalSpy doubles(&b, &SchemeControl::doubleClicked);
    QTest::mouseDClick(b.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    // The second press of the double click also counts as a mouse-down. This check gives the last
    // one its meaning: off after two toggles looks the same as off because no press arrived.
    QCOMPARE(downs.count(), 2);
    QCOMPARE(doubles.count(), 1);
    QVERIFY(!b.isToggled());
}

void TestControls::checkBoxTogglesOnPressClicksOnRelease()
{
    QWidget window;
    SchemeCheckBox box(QStringLiteral("Always on-top"), &window);
    box.setGeometry(0, 0, 113, 20);
    window.show();
    QList<bool> seenByHandler;
    // Records the state as the handler finds it; the list's length also serves as the number of
    // clicks.
    connect(&box, &SchemeControl::clicked, &window, [&] { seenByHandler << box.isChecked(); });

    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(box.isChecked());
    QVERIFY(seenByHandler.isEmpty());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(seenByHandler, QList<bool>{true});

    // Released outside: toggled by the press, but no handler.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    // y = 60 is below the 20 px high box. The box was checked by the first round, so this press
    // unchecks it.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 60));
    QVERIFY(!box.isChecked());
    QCOMPARE(seenByHandler.size(), 1);

    // Other buttons neither toggle nor click.
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(5, 5));
    QVERIFY(!box.isChecked());
    QCOMPARE(seenByHandler.size(), 1);

    // A disabled box cannot be changed.
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!box.isChecked());
}

void TestControls::checkBoxFromCodeRunsNoHandler()
{
    SchemeCheckBox box;
    QSignalSpy clicks(&box, &SchemeControl::clicked);
    QSignalSpy downs(&box, &SchemeControl::mouseDown);
    // The values alternate, so each of the three calls is a real change and not a repeat that
    // might be silent anyway.
    box.setChecked(true);
    box.setChecked(false);
    box.setChecked(true);
    QVERIFY(box.isChecked());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(downs.count(), 0);
}

void TestControls::radioButtonUnchecksSiblings()
{
    QWidget window;
    SchemeRadioButton a(QStringLiteral("A"), &window);
    SchemeRadioButton b(QStringLiteral("B"), &window);
    a.setGeometry(0, 0, 60, 20);
    b.setGeometry(0, 30, 60, 20);
    window.show();
    // A is checked from code before the press, so there is something for B's press to uncheck. The
    // siblings change on the press, before B's click is sent.
    a.setChecked(true);
    QSignalSpy clicks(&b, &SchemeControl::clicked);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(b.isChecked());
    QVERIFY(!a.isChecked());
    QCOMPARE(clicks.count(), 0);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
}

void TestControls::upDownStepsByHalfAfterHandler_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("handlerAdds"); // what the form's mouse-down handler adds first
    QTest::addColumn<int>("expected");
    // Height 25: rows 0 to 11 are the upper half, 12 (25 div 2) and below the lower one.
    QTest::newRow("upper half") << 8 << 0 << 0 << 9;
    QTest::newRow("last upper row") << 8 << 11 << 0 << 9;
    QTest::newRow("middle row counts down") << 8 << 12 << 0 << 7;
    QTest::newRow("bottom") << 8 << 24 << 0 << 7;
    // 8 + 49 = 57 from the handler, then the control's own step up gives 58.
    QTest::newRow("handler first, then own step") << 8 << 0 << 49 << 58;
    // 995 + 49 = 1044 is cut to 1000, and the step up from there stays at 1000.
    QTest::newRow("each addition clamped") << 995 << 0 << 49 << 1000;
    // 8 - 49 = -41 is raised to 1, and the step down from there stays at 1.
    QTest::newRow("clamped at the low end") << 8 << 20 << -49 << 1;
    QTest::newRow("at the top stays") << 1000 << 0 << 0 << 1000;
}

void TestControls::upDownStepsByHalfAfterHandler()
{
    QFETCH(int, start);
    QFETCH(int, y);
    QFETCH(int, handlerAdds);
    QFETCH(int, expected);
    QWidget window;
    SchemeUpDown spin(&window);
    spin.setGeometry(0, 0, 17, 25);
    // The range comes before the value, so that a start of 1000 is measured against 1 to 1000 and
    // not against the range the control began with.
    spin.setRange(1, 1000);
    spin.setValue(start);
    window.show();
    // -1 lies outside the range, so a handler that never ran cannot pass for one that saw a valid
    // value.
    int seenByHandler = -1;
    connect(&spin, &SchemeControl::mouseDown, &window, [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        // The handler changes the value in the middle of the press. The control has to step from
        // the value it finds after the signal: with 8 and +49, a value remembered from before
        // would end at 9 and not at 58.
        seenByHandler = spin.value();
        spin.setValue(spin.value() + handlerAdds);
    });
    int seenOnRelease = -1;
    connect(&spin, &SchemeControl::mouseUp, &window,
            [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { seenOnRelease = spin.value(); });
    QTest::mousePress(&spin, Qt::LeftButton, {}, QPoint(8, y));
    QCOMPARE(seenByHandler, start);
    QCOMPARE(spin.value(), expected);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(8, y));
    QCOMPARE(seenOnRelease, expected);
}

void TestControls::tabSetSelectsOnPressBeforeMouseUp()
{
    SchemeTabSet tabs;
    tabs.resize(400, 29);
    tabs.setTabs(
        {QStringLiteral("Notes"), QStringLiteral("Defaults"), QStringLiteral("Settings"), QStringLiteral("About")});
    tabs.setSelectedIndex(3);
    tabs.show();
    // Created after the first selection, so that only the change from tab 3 to tab 2 is counted.
    QSignalSpy changes(&tabs, &SchemeTabSet::selectedIndexChanged);
    int selectedOnRelease = -1;
    connect(&tabs, &SchemeControl::mouseUp, &tabs,
            [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { selectedOnRelease = tabs.selectedIndex(); });
    // The point comes from the tab's own rectangle, so the test does not depend on text widths.
    // Checking tabAt first tells a hit-test failure from a selection failure.
    const QPoint settings = tabs.tabRect(2).center();
    QCOMPARE(tabs.tabAt(settings), 2);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, settings);
    QCOMPARE(selectedOnRelease, 2);
    QCOMPARE(changes.count(), 1);
    tabs.setSelectedIndex(0); // from code: no signal
    QCOMPARE(changes.count(), 1);
}

void TestControls::anchorsKeepRightAndBottomDistance()
{
    SchemePanel parent;
    parent.resize(280, 100);
    QWidget right(&parent);
    right.setGeometry(252, 1, 21, 18);
    QWidget stretch(&parent);
    stretch.setGeometry(24, 2, 184, 17);
    QWidget corner(&parent);
    corner.setGeometry(137, 76, 83, 23);
    anchors::anchor(&right, anchors::Top | anchors::Right);
    anchors::anchor(&stretch, anchors::Left | anchors::Top | anchors::Right);
    anchors::anchor(&corner, anchors::Right | anchors::Bottom);
    // Qt holds back the resize event of a hidden widget until it is shown, so the parent is shown
    // first and the resize below takes effect at once.
    parent.show();
    parent.resize(330, 160);
    // The parent grows by 50 across and 60 down. Right-anchored: x 252 + 50 = 302. Anchored on
    // both sides: x stays 24, width 184 + 50 = 234. Right and bottom: 137 + 50 = 187 and 76 + 60 =
    // 136.
    QCOMPARE(right.geometry(), QRect(302, 1, 21, 18));
    QCOMPARE(stretch.geometry(), QRect(24, 2, 234, 17));
    QCOMPARE(corner.geometry(), QRect(187, 136, 83, 23));
}

namespace {

// The rows of a widget's picture that show any ink: a pixel other than the one at the row's left end.
int inkRows(QWidget& widget)
{
    // grab() paints the widget without showing it, so the labels need no window on screen.
    const QImage image = widget.grab().toImage();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Comparing within the row lets the background differ from row to row. A row of one single
        // colour counts as empty, whatever that colour is.
        for (int x = 1; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

void TestControls::labelTextMovedIntoItsBoxShowsWhole_data()
{
    // The alignment travels as an int and is turned back into Qt::Alignment when the label is
    // built.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    // The options panel's labels of a note: a line of 13 px in a 13 px label with a margin.
    QTest::newRow("descenders at the bottom") << "Category:" << int(Qt::AlignRight) << QSize(61, 13);
    QTest::newRow("descenders, left-aligned") << "Gypsy jig" << int(Qt::AlignLeft) << QSize(80, 13);
}

// A label whose text would be cut at its box's edge moves the text inside and shows every row of its
// letters, as the same label with room to spare does.
void TestControls::labelTextMovedIntoItsBoxShowsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    // The label has no parent, so the returned pointer is its only owner. Bevel and shadow are off
    // because both could add rows of ink that are not letters.
    auto make = [&](int height) {
        auto* label = new SchemeBevelLabel(text);
        label->setBevel(BevelStyle::None);
        label->setAlignment(Qt::Alignment(alignment));
        label->setTextShadow(false);
        label->setTextColor(Qt::white);
        label->setFont(formfont::verdana());
        label->resize(size.width(), height);
        return std::unique_ptr<SchemeBevelLabel>(label);
    };
    // The two labels differ in height only, 33 px against 13 px, so a smaller count in the tight
    // one means rows of letters were cut off.
    const auto roomy = make(size.height() + 20);
    const auto tight = make(size.height());
    // Without this check two blank labels would agree at 0 rows and the test would pass.
    QVERIFY(inkRows(*roomy) > 0);
    QCOMPARE(inkRows(*tight), inkRows(*roomy));
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object code is not linked in.
QTEST_MAIN(TestControls)
#include "test_controls.moc"
