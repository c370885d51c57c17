/*
 * Exercises window placement, stacking, dragging and edge resizing on real top-level widgets, with
 * mouse input synthesized by QTest. Each test builds its own window on the stack and calls the
 * windowbehaviour functions on it. Most then show the window and wait until it is exposed or
 * active before checking, because native handles, positions and activation settle only then.
 * SchemePanel reports presses by a signal that the tests forward to dragWindow, while SizingFrame
 * takes the mouse through child widgets of its own. Child widgets are declared after their window,
 * so they are destroyed before it.
 */
#include "platform/schemepanel.h"
#include "platform/sizingframe.h"
#include "platform/windowbehaviour.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

// QtTest runs the private slots in declaration order. A slot whose name ends in _data is not a
// test itself: it supplies the rows for the slot of the same name.
class TestWindowBehaviour final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centresOnThePrimaryScreen_data();
    void centresOnThePrimaryScreen();
    void keepAboveSwitchesWithoutRecreatingTheWindow();
    void skipTaskbarIsKept();
    void captionPressDragsTheWindow();
    void plainClickOnCaptionDoesNotMove();
    void sizingFrameResizesFromItsEdges();
    void activeWindowOfTheProgram();
};

void TestWindowBehaviour::centresOnThePrimaryScreen_data()
{
    // The column name must match the QFETCH variable in the test. The last row makes the free
    // width negative: on a screen 800 wide, (800 - 5001) / 2 is -4201 / 2, which C++ integer
    // division turns into -2100, so the window starts left of the screen.
    QTest::addColumn<QSize>("size");
    QTest::newRow("note") << QSize(280, 327);
    QTest::newRow("odd") << QSize(321, 133);
    QTest::newRow("wider than the screen") << QSize(5001, 100);
}

void TestWindowBehaviour::centresOnThePrimaryScreen()
{
    QFETCH(QSize, size);
    QWidget window;
    window.resize(size);
    windowbehaviour::centerOnPrimaryScreen(&window);
    const QRect screen = windowbehaviour::primaryScreenArea();
    QCOMPARE(screen, QGuiApplication::primaryScreen()->availableGeometry());
    // When set, the variable holds "x,y", such as "800,0", and proves that the run really has its
    // primary screen at that origin. When unset, qgetenv gives an empty array and this check is
    // left out.
    const QByteArray origin = qgetenv("QUILLORY_TEST_SCREEN_ORIGIN");
    if (!origin.isEmpty())
        QCOMPARE(QStringLiteral("%1,%2").arg(screen.x()).arg(screen.y()), QString::fromLatin1(origin));
    // Truncated toward zero, also when negative; from the screen's own origin (run a second time
    // with the primary screen right of another).
    QCOMPARE(window.pos(), QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                  screen.y() + (screen.height() - size.height()) / 2));
}

void TestWindowBehaviour::keepAboveSwitchesWithoutRecreatingTheWindow()
{
    QWidget window;
    windowbehaviour::makeFrameless(&window);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Recreating a native window would give a new QWindow or a new id, so both are taken once here
    // and compared after each switch.
    const WId id = window.winId();
    QWindow* handle = window.windowHandle();
    // The sequence includes setting the flag when it is already on, as well as switching in both
    // directions.
    for (bool on : {true, true, false, true, false}) {
        windowbehaviour::setKeepAbove(&window, on);
        QCOMPARE(windowbehaviour::isKeptAbove(&window), on);
        QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowHandle(), handle);
        QCOMPARE(window.winId(), id);
        // Changing the stacking flag must not cost the window its frameless flag.
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
    // Before the window exists the flag is taken when it is made.
    QWidget later;
    windowbehaviour::setKeepAbove(&later, true);
    // A widget has no windowHandle until its native window is created, which show() does here. The
    // flag set before must reach that new QWindow.
    later.show();
    QVERIFY(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestWindowBehaviour::skipTaskbarIsKept()
{
    QWidget window;
    QVERIFY(!windowbehaviour::isSkippingTaskbar(&window));
    // Set before the window is shown and read back afterwards, so the setting has to survive the
    // creation of the native window. It is then cleared while the window is visible.
    windowbehaviour::setSkipTaskbar(&window, true);
    window.show();
    QVERIFY(windowbehaviour::isSkippingTaskbar(&window));
    windowbehaviour::setSkipTaskbar(&window, false);
    QVERIFY(!windowbehaviour::isSkippingTaskbar(&window));
}

void TestWindowBehaviour::captionPressDragsTheWindow()
{
    QWidget window;
    windowbehaviour::makeFrameless(&window);
    window.setGeometry(100, 100, 280, 200);
    SchemePanel caption(&window);
    caption.setGeometry(0, 0, 280, 21);
    // dragWindow is given the panel and the press position in the panel's own coordinates, just as
    // the signal delivers them.
    connect(&caption, &SchemeControl::mouseDown, &caption,
            [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                if (button == Qt::LeftButton)
                    windowbehaviour::dragWindow(&caption, pos);
            });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Offscreen has no window manager move: the window follows the mouse by hand.
    QTest::mousePress(&caption, Qt::LeftButton, {}, QPoint(10, 10));
    // Positions are local to the caption. Moving from (10, 10) to (40, 30) is a shift of 30 and
    // 20, which takes the window from (100, 100) to (130, 120).
    QTest::mouseMove(&caption, QPoint(40, 30));
    QTest::mouseRelease(&caption, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(window.pos(), QPoint(130, 120));
    // After the release the window stays.
    QTest::mouseMove(&caption, QPoint(80, 80));
    QCOMPARE(window.pos(), QPoint(130, 120));
}

void TestWindowBehaviour::plainClickOnCaptionDoesNotMove()
{
    QWidget window;
    window.setGeometry(100, 100, 280, 200);
    SchemePanel caption(&window);
    caption.setGeometry(0, 0, 280, 21);
    connect(&caption, &SchemeControl::mouseDown, &caption,
            [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { windowbehaviour::dragWindow(&caption, pos); });
    // A press that starts a drag must not swallow the double click, so the signal is counted as
    // well as the position checked.
    QSignalSpy doubles(&caption, &SchemeControl::doubleClicked);
    windowbehaviour::makeFrameless(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken after exposure, so that any placement done while showing the window is not mistaken
    // for a drag.
    const QPoint before = window.pos();
    // Sent to the QWindow instead of the caption, so the events pass through Qt's own dispatch to
    // the child under (10, 10).
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(window.pos(), before);
}

void TestWindowBehaviour::sizingFrameResizesFromItsEdges()
{
    QWidget window;
    windowbehaviour::makeFrameless(&window);
    window.setGeometry(100, 100, 280, 200);
    window.setMinimumSize(200, 21);
    QWidget body(&window);
    body.setGeometry(0, 0, 280, 200);
    SizingFrame frame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // While the frame is inactive, the body receives the mouse right up to the window's edge.
    QCOMPARE(window.childAt(279, 100), &body);
    frame.setActive(true);
    QWidget* right = window.childAt(278, 100);
    QVERIFY(right && right != &body);
    QCOMPARE(right->cursor().shape(), Qt::SizeHorCursor);
    // Moving 30 to the right from x = 1 widens the window from 280 to 310.
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(right, QPoint(31, 1));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(31, 1));
    QCOMPARE(window.width(), 310);
    QWidget* corner = window.childAt(1, 1);
    QVERIFY(corner && corner != &body);
    QCOMPARE(corner->cursor().shape(), Qt::SizeFDiagCursor);
    // Not below the minimum width.
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(1, 1));
    // Dragging the left side 300 inwards would leave 310 - 300 = 10, so the minimum width of 200
    // decides.
    QTest::mouseMove(corner, QPoint(301, 1));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(301, 1));
    QCOMPARE(window.width(), 200);
    frame.setActive(false);
    // The body kept its width of 280 and still covers x = 198, so childAt finds it again once the
    // frame's widgets are out of the way.
    QCOMPARE(window.childAt(window.width() - 2, 100), &body);
}

void TestWindowBehaviour::activeWindowOfTheProgram()
{
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(windowbehaviour::activeProgramWindow(), &window);
    QVERIFY(!windowbehaviour::isOtherApplicationActive());
    window.hide();
    // Deactivation may arrive through the event loop after hide() returns, so the condition is
    // polled. With no active window of its own left, the program counts another application as
    // active.
    QTRY_VERIFY(!windowbehaviour::activeProgramWindow());
    QVERIFY(windowbehaviour::isOtherApplicationActive());
}

// Widgets need a QApplication, which this macro creates before running the slots. The moc output
// is included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWindowBehaviour)
#include "test_windowbehaviour.moc"
