#include "app/main_unit.h"

#include "apptestsupport.h"

#include "store/misc.h"

#include "platform/fontlist.h"
#include "platform/schemebevel.h"
#include "platform/schemecheckbox.h"
#include "platform/schemenumberlabel.h"
#include "platform/schemeshape.h"
#include "platform/schemetabset.h"
#include "platform/schemeupdown.h"
#include "platform/scripteddialogs.h"
#include "platform/trayicon.h"

#include "support/testprogramfolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Half
{
    Upper,
    Middle, // the row at height / 2
    Lower
};

// Upper and Lower lie two pixels inside the top and bottom edges, clear of the middle row, whose
// direction is tested separately. Lower leaves the switch to reach the final return, so the
// function returns a point on all paths.
QPoint pointIn(const QWidget* upDown, Half half)
{
    const int x = upDown->width() / 2;
    switch (half) {
    case Half::Upper:
        return QPoint(x, 2);
    case Half::Middle:
        return QPoint(x, upDown->height() / 2);
    case Half::Lower:
        break;
    }
    return QPoint(x, upDown->height() - 2);
}

void pressAndRelease(QWidget* w, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    QTest::mousePress(w, Qt::LeftButton, modifiers, pos);
    QTest::mouseRelease(w, Qt::LeftButton, modifiers, pos);
}

void click(QWidget* w)
{
    pressAndRelease(w, {}, w->rect().center());
}

} // namespace

// The test table stores Half through its meta type. The macro has to stand outside any namespace,
// hence its place after the unnamed one closes.
Q_DECLARE_METATYPE(Half)

class TestDefaultsPage final : public QObject, private MainWindowFixture
{
    Q_OBJECT

private:
    // A window that is not exposed in time gives a warning and not a failure, so the test goes on
    // and its own checks decide.
    std::unique_ptr<TfMain> makeWindow()
    {
        auto w = newMainWindow();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the main window was not exposed");
        return w;
    }

    QByteArray settings() const { return readAll(m_folder->settingsFile()); }

private Q_SLOTS:
    void init() { freshFolder(); }

    void upDownSteps_data()
    {
        QTest::addColumn<QString>("upDown");
        QTest::addColumn<int>("start");
        QTest::addColumn<Half>("half");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("plain") << "spin" << 8 << Half::Upper << 0 << 9;
        QTest::newRow("shift") << "spin" << 8 << Half::Upper << shift << 18;
        QTest::newRow("ctrl") << "spin" << 8 << Half::Upper << ctrl << 58;
        QTest::newRow("shift and ctrl") << "spin" << 8 << Half::Upper << (shift | ctrl) << 67;
        QTest::newRow("lower half with ctrl stops at 1") << "spin" << 8 << Half::Lower << ctrl << 1;
        QTest::newRow("each step clamped on its own") << "spin" << 995 << Half::Upper << ctrl << 1000;
        QTest::newRow("width stops at 99") << "spinWidth" << 120 << Half::Lower << ctrl << 99;
        QTest::newRow("middle row counts down") << "spinHeight" << 300 << Half::Middle << shift << 290;
        QTest::newRow("out of range value starts clamped") << "spin" << 0 << Half::Upper << 0 << 2;
        QTest::newRow("a hand-edited size past the range") << "spin" << 1500 << Half::Lower << 0 << 999;
        QTest::newRow("a hand-edited width past the range") << "spinWidth" << 50000 << Half::Lower << 0 << 9998;
    }

    void upDownSteps()
    {
        QFETCH(QString, upDown);
        QFETCH(int, start);
        QFETCH(Half, half);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        const QByteArray key = upDown == QLatin1String("spin")        ? "FontSize"
                               : upDown == QLatin1String("spinWidth") ? "WindowWidth"
                                                                      : "WindowHeight";
        writeAll(m_folder->settingsFile(), "[Defaults]\r\n" + key + '=' + QByteArray::number(start) + "\r\n");
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        SchemeUpDown* control = upDown == QLatin1String("spin")        ? component<SchemeUpDown>(*w, "spin")
                                : upDown == QLatin1String("spinWidth") ? component<SchemeUpDown>(*w, "spinWidth")
                                                                       : component<SchemeUpDown>(*w, "spinHeight");
        SchemeNumberLabel* number = upDown == QLatin1String("spin") ? component<SchemeNumberLabel>(*w, "numSize")
                                    : upDown == QLatin1String("spinWidth")
                                        ? component<SchemeNumberLabel>(*w, "numWidth")
                                        : component<SchemeNumberLabel>(*w, "numHeight");
        // A value from the settings file is held to the up-down's range when it is read.
        const int clamped = qBound(control->minimum(), start, control->maximum());
        QCOMPARE(number->text(), QString::number(clamped));
        QCOMPARE(control->value(), clamped);

        QTest::mousePress(control, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), pointIn(control, half));
        QCOMPARE(control->value(), expected);
        QVERIFY(settings().contains(key + '=' + QByteArray::number(clamped) + "\r\n")); // stored on the release
        QTest::mouseRelease(control, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), pointIn(control, half));
        QCOMPARE(number->text(), QString::number(expected));
        QVERIFY2(settings().contains(key + '=' + QByteArray::number(expected) + "\r\n"), settings().constData());
        const int stored = upDown == QLatin1String("spin")        ? DefaultNote.FontSize
                           : upDown == QLatin1String("spinWidth") ? DefaultNote.Width
                                                                  : DefaultNote.Height;
        QCOMPARE(stored, expected);
    }

    // The press alone already steps the control, so this shows that storing depends on where the
    // button is released. Both DefaultNote and the file must still hold 8.
    void aReleaseOffTheUpDownStoresNothing()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        QTest::mousePress(component<SchemeUpDown>(*w, "spin"), Qt::LeftButton, {},
                          pointIn(component<SchemeUpDown>(*w, "spin"), Half::Upper));
        QTest::mouseRelease(component<SchemeUpDown>(*w, "spin"), Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(DefaultNote.FontSize, 8);
        QVERIFY(settings().contains("FontSize=8\r\n"));
    }

    // The first two rows need Verdana in the font list of the machine that runs the tests.
    void fontNames_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("fresh machine keeps the default") << QByteArray() << "Verdana" << QByteArray("Verdana");
        QTest::newRow("small letters take the list's spelling")
            << QByteArray("[Defaults]\r\nFontName=verdana\r\n") << "Verdana" << QByteArray("Verdana");
        QTest::newRow("not installed") << QByteArray("[Defaults]\r\nFontName=No Such Font 7\r\n") << "" << QByteArray();
    }

    void fontNames()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        // The row without file contents writes nothing, so the window starts from what the fresh
        // folder provides.
        if (!file.isEmpty())
            writeAll(m_folder->settingsFile(), file);
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        QCOMPARE(component<FontList>(*w, "cbFont")->fontName(), shown);
        QCOMPARE(component<FontList>(*w, "cbFont")->currentIndex() >= 0, !shown.isEmpty());
        QCOMPARE(DefaultNote.FontName, stored);
        QCOMPARE(component<SchemeBevel>(*w, "bev")->font().family(), shown);
        // The leading line end ties the match to the start of a line, so the key cannot match as
        // the tail of a longer one.
        QVERIFY2(settings().contains("\r\nFontName=" + stored + "\r\n"), settings().constData());
    }

    void pickingAFont()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        // Picks an entry that is not Verdana, so the choice is a real change: index 1 when Verdana
        // is first, otherwise 0. With Verdana first, the list needs a second font.
        const int other = component<FontList>(*w, "cbFont")->findText(QStringLiteral("Verdana")) == 0 ? 1 : 0;
        const QString family = component<FontList>(*w, "cbFont")->itemText(other);
        component<FontList>(*w, "cbFont")->setCurrentIndex(other);
        // Setting the index from code does not emit activated, which Qt sends when the user
        // chooses, so the test emits it to reach the page's handler.
        Q_EMIT component<FontList>(*w, "cbFont")->activated(other);
        QCOMPARE(DefaultNote.FontName, CountedString(family.toLatin1()));
        QCOMPARE(component<SchemeBevel>(*w, "bev")->font().family(), family);
        QVERIFY(settings().contains("\r\nFontName=" + family.toLatin1() + "\r\n"));
    }

    // Either mouse button opens the colour dialog. The first answer cancels and must leave the
    // colour at 0; the second picks one.
    void fontColour()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        dialogs.cancelColor();
        QTest::mouseClick(component<SchemeShape>(*w, "colFont"), Qt::RightButton);
        QCOMPARE(DefaultNote.FontColor, 0u);
        dialogs.answerColor(QColor(0x11, 0x22, 0x33));
        QTest::mouseClick(component<SchemeShape>(*w, "colFont"), Qt::LeftButton);
        // Red is the lowest byte and blue the highest: 0x11, 0x22, 0x33 become 0x332211, which the
        // settings file holds in decimal as 3351057.
        QCOMPARE(DefaultNote.FontColor, 0x332211u);
        QCOMPARE(component<SchemeShape>(*w, "colFont")->fillColor(), QColor(0x11, 0x22, 0x33));
        QCOMPARE(component<SchemeBevel>(*w, "bev")->textColor(), QColor(0x11, 0x22, 0x33));
        QVERIFY(settings().contains("FontColor=3351057\r\n"));
        // Fails when a scripted answer was left over, that is, when a click did not open its
        // dialog.
        QVERIFY(dialogs.allAnswered());
    }

    void flagsAreCopiedTogether()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        click(component<SchemeCheckBox>(*w, "cbOntop"));
        QVERIFY(DefaultNote.OnTop);
        // Ticking the toolbar stores every flag as the boxes show them.
        DefaultNote.OnTop = false;
        click(component<SchemeCheckBox>(*w, "cbToolbar"));
        QVERIFY(DefaultNote.OnTop);
        QVERIFY(DefaultNote.Toolbar);
        QVERIFY(!DefaultNote.RichText);
        // The tick of cbPlain goes into RichText as it is, not inverted: ticked means true.
        click(component<SchemeCheckBox>(*w, "cbPlain"));
        QVERIFY(DefaultNote.RichText);
        click(component<SchemeCheckBox>(*w, "cbEncrypted"));
        QVERIFY(DefaultNote.Encrypted);
        // The four keys are searched as one piece of text, so their order and adjacency in the
        // file are checked too.
        QVERIFY2(settings().contains("OnTop=1\r\nToolbar=1\r\nRichText=1\r\nEncrypted=1\r\n"), settings().constData());
    }

    void defaultCategory()
    {
        ScriptedDialogs dialogs;
        // The default category is stored under the key NoteName. Its odd letter case checks that
        // the lookup ignores case and shows the list's spelling.
        writeAll(m_folder->settingsFile(), "[Defaults]\r\nNoteName=hOME\r\n");
        auto w = makeWindow();
        QCOMPARE(component<QComboBox>(*w, "cbCategory")->currentText(), QStringLiteral("Home"));
        QCOMPARE(component<QComboBox>(*w, "cbCategory")->count(), 3); // the received category is not offered
        component<QComboBox>(*w, "cbCategory")->setCurrentIndex(0);
        Q_EMIT component<QComboBox>(*w, "cbCategory")->activated(0);
        QCOMPARE(DefaultNote.Category, QByteArray("Work"));
        QVERIFY(settings().contains("NoteName=Work\r\n"));
    }

    void showingThePageWritesTheSettings()
    {
        ScriptedDialogs dialogs;
        writeAll(m_folder->categoriesFile(), "Jobs\r\n");
        auto w = makeWindow();
        // Both files are disturbed after the window has started, so the contents checked below
        // must have been written again afterwards. Jobs can then come back from memory alone.
        QFile::remove(m_folder->settingsFile());
        writeAll(m_folder->categoriesFile(), "");
        QTest::mouseClick(component<SchemeTabSet>(*w, "tsTabs"), Qt::LeftButton, {},
                          component<SchemeTabSet>(*w, "tsTabs")->tabRect(TfMain::DefaultsPage).center());
        QCOMPARE(component<QStackedWidget>(*w, "pcTabs")->currentIndex(), int(TfMain::DefaultsPage));
        QVERIFY(settings().contains("FontName=Verdana\r\n"));
        QCOMPARE(readAll(m_folder->categoriesFile()), QByteArray("Jobs\r\n"));
        // The default category is no longer a category: no selection, the name stays.
        QCOMPARE(component<QComboBox>(*w, "cbCategory")->currentIndex(), -1);
        QCOMPARE(DefaultNote.Category, QByteArray("Other"));
    }

    // The first click on each of these three boxes stores 0, so they start ticked. The second
    // click on cbName checks the way back and leaves the global OpenWithOptions true again.
    void settingsPageBoxes()
    {
        ScriptedDialogs dialogs;
        auto w = makeWindow();
        click(component<SchemeCheckBox>(*w, "cbName"));
        QVERIFY(!OpenWithOptions);
        QVERIFY(settings().contains("PromptForName=0\r\n"));
        click(component<SchemeCheckBox>(*w, "cbMinimized"));
        QVERIFY(settings().contains("StartMinimized=0\r\n"));
        click(component<SchemeCheckBox>(*w, "cbDouble"));
        QVERIFY(settings().contains("DoubleClick=0\r\n"));
        click(component<SchemeCheckBox>(*w, "cbName"));
        QVERIFY(OpenWithOptions);
        // The boxes store the chosen index itself, so choosing entry 2 gives the value 2 under all
        // three keys.
        for (QComboBox* box : {component<QComboBox>(*w, "cbLeftClick"), component<QComboBox>(*w, "cbMiddleClick"),
                               component<QComboBox>(*w, "cbRightClick")}) {
            box->setCurrentIndex(2);
            Q_EMIT box->activated(2);
        }
        QVERIFY2(settings().contains("LeftClick=2\r\nMiddleClick=2\r\nRightClick=2\r\n"), settings().constData());

        // The controls without a function cannot be changed and are not stored.
        const QByteArray before = settings();
        click(component<SchemeCheckBox>(*w, "cbIntegrate"));
        click(component<SchemeCheckBox>(*w, "cbAccept"));
        QVERIFY(!component<SchemeCheckBox>(*w, "cbIntegrate")->isChecked());
        QVERIFY(!component<SchemeCheckBox>(*w, "cbAccept")->isChecked());
        QCOMPARE(settings(), before);
        QVERIFY(!before.contains("Integrate"));
        QVERIFY(!before.contains("Accept"));
    }

    void changesSurviveARestart()
    {
        ScriptedDialogs dialogs;
        {
            auto w = makeWindow();
            // With Shift the step is 10, so the 320 expected below means that the width started at
            // 310.
            pressAndRelease(component<SchemeUpDown>(*w, "spinWidth"), Qt::ShiftModifier,
                            pointIn(component<SchemeUpDown>(*w, "spinWidth"), Half::Upper));
            click(component<SchemeCheckBox>(*w, "cbDouble"));
            w->close();
        }
        // Globals such as DefaultNote outlive the first window. Initialising again for the same
        // folder before the second window is made imitates a new program start.
        MiscInitialization(*m_folder);
        auto w = makeWindow();
        QCOMPARE(component<SchemeNumberLabel>(*w, "numWidth")->text(), QStringLiteral("320"));
        QCOMPARE(DefaultNote.Width, 320);
        QVERIFY(!component<SchemeCheckBox>(*w, "cbDouble")->isChecked());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc file is included after it;
// without that its meta-object code would be missing at link time.
QTEST_MAIN(TestDefaultsPage)
#include "test_defaults_page.moc"
