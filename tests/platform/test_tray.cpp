/*
 * Checks how TrayIcon turns raw mouse events from the tray into the signals, menu and default
 * action the program sees. TrayFixture puts the icon over a synthetic source and writes each
 * reaction to one log, so a test can compare the order across different signals. Tests play
 * gestures on the source, then read the log, the menu or the source's state. The last one uses the
 * real source on a platform without a tray.
 */
#include "platform/trayicon.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The tray icon over a synthetic source, with a log of everything the program would see.
struct TrayFixture
{
    TrayFixture()
    {
        auto owned = std::make_unique<SyntheticTrayEventSource>();
        // Taken before the move, because the icon owns the source from then on. The pointer is
        // valid just as long as the tray icon lives.
        source = owned.get();
        tray = std::make_unique<TrayIcon>(std::move(owned));
        openNote = menu.addAction(QStringLiteral("Open Note"));
        // A left double click triggers this action, which the log shows as "default item".
        menu.setDefaultAction(openNote);
        tray->setPopupMenu(&menu);
        QObject::connect(tray.get(), &TrayIcon::mouseUp, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
            log << QStringLiteral("up %1").arg(name(button));
        });
        QObject::connect(tray.get(), &TrayIcon::dblClick, [this] { log << QStringLiteral("dblclick"); });
        QObject::connect(tray.get(), &TrayIcon::menuPoppingUp, [this](QPoint) { log << QStringLiteral("menu"); });
        QObject::connect(openNote, &QAction::triggered, [this] { log << QStringLiteral("default item"); });
    }

    static QString name(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return QStringLiteral("left");
        case Qt::MiddleButton:
            return QStringLiteral("middle");
        case Qt::RightButton:
            return QStringLiteral("right");
        default:
            return QStringLiteral("other");
        }
    }

    // Declared before the tray, so it is destroyed after it: the icon holds a pointer to this
    // menu.
    QMenu menu;
    QAction* openNote = nullptr;
    SyntheticTrayEventSource* source = nullptr;
    std::unique_ptr<TrayIcon> tray;
    QStringList log;
};

} // namespace

class TestTray final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventOrder_data();
    void eventOrder();
    void rightPressPopsTheMenuAtTheCursor();
    void rightReleaseTakenByTheMenuIsReported();
    void visibilityHintAndHostRestart();
    void handlerMayDeleteTheIconOnDoubleClick();
    void realSourceWithoutTrayLogsOnce();
};

void TestTray::eventOrder_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left click") << "left click" << QStringList{"up left"};
    QTest::newRow("middle click") << "middle click" << QStringList{"up middle"};
    QTest::newRow("right click") << "right click" << QStringList{"menu", "up right"};
    // The double click arrives between two releases: the first click reports its own, then come
    // dblclick and the default action, then the second release.
    QTest::newRow("left double click") << "left double"
                                       << QStringList{"up left", "dblclick", "default item", "up left"};
    // The other buttons give no dblclick; each of their two presses counts as a click of its own.
    QTest::newRow("middle double click") << "middle double" << QStringList{"up middle", "up middle"};
    QTest::newRow("right double click") << "right double" << QStringList{"menu", "up right", "menu", "up right"};
}

void TestTray::eventOrder()
{
    QFETCH(QString, gesture);
    QFETCH(QStringList, expected);
    TrayFixture f;
    const QStringList words = gesture.split(QLatin1Char(' '));
    // The first word is the button, with right as the fallback for anything but left and middle;
    // the second word picks the gesture.
    const Qt::MouseButton button = words[0] == QLatin1String("left")     ? Qt::LeftButton
                                   : words[0] == QLatin1String("middle") ? Qt::MiddleButton
                                                                         : Qt::RightButton;
    if (words[1] == QLatin1String("click"))
        f.source->click(button, QPoint(10, 10));
    else
        f.source->doubleClick(button, QPoint(10, 10));
    QCOMPARE(f.log, expected);
    f.menu.close();
}

void TestTray::rightPressPopsTheMenuAtTheCursor()
{
    TrayFixture f;
    QSignalSpy ups(f.tray.get(), &TrayIcon::mouseUp);
    f.source->press(Qt::RightButton, QPoint(40, 50));
    // Popped up on the press, before any release.
    QTRY_VERIFY(f.menu.isVisible());
    // The menu is already open, yet no mouseUp has come, so the menu belongs to the press and
    // mouseUp to the release.
    QCOMPARE(ups.count(), 0);
    f.source->release(Qt::RightButton, QPoint(40, 50));
    QCOMPARE(ups.count(), 1);
    QCOMPARE(ups.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    // Argument 2 is the position; argument 1 holds the keyboard modifiers.
    QCOMPARE(ups.at(0).at(2).toPoint(), QPoint(40, 50));
    f.menu.close();

    // Without a menu a right press pops nothing; the release is still reported.
    f.tray->setPopupMenu(nullptr);
    // Drops the entries of the first press and release, so just the click without a menu is
    // compared.
    f.log.clear();
    f.source->click(Qt::RightButton);
    QCOMPARE(f.log, QStringList{"up right"});
}

void TestTray::rightReleaseTakenByTheMenuIsReported()
{
    // On X11 the popped-up menu holds the mouse: the release reaches it, not the icon.
    TrayFixture f;
    f.source->press(Qt::RightButton, QPoint(40, 50));
    QTRY_VERIFY(f.menu.isVisible());
    // The point lies outside the menu, so the release chooses no item and the menu stays open.
    QTest::mouseRelease(&f.menu, Qt::RightButton, {}, QPoint(-5, -5));
    QTRY_COMPARE(f.log, (QStringList{"menu", "up right"}));
    QVERIFY(f.menu.isVisible());
    // A later release over the icon is reported once, as usual.
    f.source->release(Qt::RightButton, QPoint(40, 50));
    QCOMPARE(f.log, (QStringList{"menu", "up right", "up right"}));
    // Gives a late second report time to arrive; without the wait, a doubled entry could come
    // after the check and go unnoticed.
    QTest::qWait(20);
    QCOMPARE(f.log.size(), 3);
    f.menu.close();
}

void TestTray::visibilityHintAndHostRestart()
{
    TrayFixture f;
    f.tray->setHint(QStringLiteral("Quillory"));
    QCOMPARE(f.source->toolTip(), QStringLiteral("Quillory"));
    QVERIFY(!f.source->isVisible());
    // The count stays at 0: a restart of the host brings back just an icon that was visible.
    f.source->restartTrayHost(); // a hidden icon stays away
    QCOMPARE(f.source->showCount(), 0);
    f.tray->setVisible(true);
    QVERIFY(f.source->isVisible());
    QCOMPARE(f.source->showCount(), 1);
    f.source->restartTrayHost();
    QVERIFY(f.source->isVisible());
    QCOMPARE(f.source->showCount(), 2); // added again
    f.tray->setVisible(false);
    QVERIFY(!f.source->isVisible());
}

void TestTray::handlerMayDeleteTheIconOnDoubleClick()
{
    TrayFixture f;
    // Runs after the fixture's own dblClick handler, as Qt calls direct connections in the order
    // they were made. So "dblclick" is logged before the icon goes, and the default action must
    // not follow.
    QObject::connect(f.tray.get(), &TrayIcon::dblClick, [&f] { f.tray.reset(); });
    // A copy, as f.source is set to null when the source is destroyed.
    SyntheticTrayEventSource* source = f.source;
    // The source dies with the icon; only the events up to the double click can come.
    QObject::connect(source, &QObject::destroyed, [&f] { f.source = nullptr; });
    source->click(Qt::LeftButton);
    // Emitted directly, because doubleClick() goes on to a second release and the source no longer
    // exists by then.
    Q_EMIT source->doubleClicked(Qt::LeftButton, QPoint());
    QVERIFY(!f.tray);
    QCOMPARE(f.log, (QStringList{"up left", "dblclick"}));
}

void TestTray::realSourceWithoutTrayLogsOnce()
{
    // Offscreen has no notification area: one line, no crash, the state kept.
    TrayIcon tray;
    QVERIFY(!tray.source()->isTrayAvailable());
    // Must come before the first setVisible(true). It takes one such message and fails the test if
    // none arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         "Quillory: no system tray (notification area) is available; the tray icon is not shown");
    tray.setVisible(true);
    tray.setVisible(false);
    tray.setVisible(true);
    // The icon reports what was asked for, even though no tray shows it.
    QVERIFY(tray.isVisible());
}

QTEST_MAIN(TestTray)
#include "test_tray.moc"
