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

#include <QDir>
#include <QPlainTextEdit>

#include <memory>

namespace {

// A window laid out from a record the way the note operations lay one out.
std::unique_ptr<TfNote> openWindow(std::function<void(TNoteRecord&)> setUp, bool withOptions = false)
{
    auto w = std::make_unique<TfNote>();
    if (setUp)
        setUp(w->Note);
    OpenWithOptions = withOptions;
    w->LoadFromNote(false);
    w->show();
    return w;
}

bool sameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB888) == b.convertToFormat(QImage::Format_RGB888);
}

} // namespace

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

private:
    std::unique_ptr<NoteWindowEnvironment> m_env;
};

void TestNoteWindow::layoutFromRecord_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("centred at -1,-1") << QRect(-1, -1, 310, 300) << QRect(357, 234, 310, 300);
    QTest::newRow("only top negative") << QRect(40, -1, 300, 301) << QRect(362, 233, 300, 301);
    QTest::newRow("as stored") << QRect(10, 20, 250, 200) << QRect(10, 20, 250, 200);
    QTest::newRow("left 5000 clamped") << QRect(5000, 10, 310, 300) << QRect(714, 10, 310, 300);
    QTest::newRow("top 5000 clamped") << QRect(10, 5000, 310, 300) << QRect(10, 468, 310, 300);
    QTest::newRow("wider than screen") << QRect(0, 0, 1100, 300) << QRect(-76, 0, 1100, 300);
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
    QCOMPARE(w->pCaption->geometry(), QRect(0, 0, expected.width(), 21));
    QCOMPARE(w->pMain->geometry(), QRect(0, 21, expected.width(), expected.height() - 21));
    QCOMPARE(w->pMain->tag(), expected.height() - 21);
    QVERIFY(!w->pOptions->isVisible());
}

void TestNoteWindow::layoutOnAScreenRightOfAnother()
{
    // The primary screen's usable area begins at 1024,30 (a screen left of it, a panel above).
    TfNote::setScreenAreaSource([] { return QRect(1024, 30, 1280, 770); });
    const QList<std::pair<QRect, QRect>> cases = {
        {QRect(-1, -1, 310, 300), QRect(1024 + 485, 30 + 235, 310, 300)},
        {QRect(1500, 100, 310, 300), QRect(1500, 100, 310, 300)},
        {QRect(5000, 5000, 310, 300), QRect(1024 + 1280 - 310, 30 + 770 - 300, 310, 300)},
    };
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
    QVERIFY(!w->pMain->isVisible());
    QCOMPARE(w->pMain->tag(), 279);
    // Rolled down, it gets its body back at the stored height.
    QTest::mousePress(w->lCaption, Qt::RightButton);
    QCOMPARE(w->height(), 300);
    QVERIFY(w->pMain->isVisible());
}

void TestNoteWindow::pinActsOnPressAndIgnoresRightPress()
{
    auto w = openWindow(nullptr);
    QVERIFY(sameImage(w->bPin->glyph(), GlyphTable[0]));
    QTest::mousePress(w->bPin, Qt::LeftButton);
    QVERIFY(w->bPin->isToggled());
    QVERIFY(sameImage(w->bPin->glyph(), GlyphTable[1]));
    QVERIFY(w->Note.OnTop);
    QVERIFY(windowbehaviour::isKeptAbove(w.get()));
    QVERIFY(w->LastOnTop);
    QVERIFY(!w->Modified);
    QTest::mouseRelease(w->bPin, Qt::LeftButton);
    QVERIFY(w->bPin->isToggled());

    QTest::mouseClick(w->bPin, Qt::RightButton);
    QVERIFY(w->bPin->isToggled());
    QVERIFY(w->Note.OnTop);
    QVERIFY(windowbehaviour::isKeptAbove(w.get()));

    QTest::mouseClick(w->bPin, Qt::LeftButton);
    QVERIFY(!w->bPin->isToggled());
    QVERIFY(!w->Note.OnTop);
    QVERIFY(!windowbehaviour::isKeptAbove(w.get()));
    QVERIFY(sameImage(w->bPin->glyph(), GlyphTable[0]));
    // Nothing reaches the note file before the next save.
    QVERIFY(!QFile::exists(w->Note.FileName));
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
    const QImage glyph = b->glyph();
    const QSize size = w->size();
    QTest::mouseClick(b, Qt::RightButton);
    QVERIFY(!b->isToggled());
    QVERIFY(sameImage(b->glyph(), glyph));
    QCOMPARE(w->size(), size);
    QVERIFY(!w->Note.OnTop);
    QVERIFY(!w->Note.Encrypted);
    QVERIFY(!w->pOptions->isVisible());
}

void TestNoteWindow::lockThenCancelLeavesNoteUnlocked()
{
    auto w = openWindow(nullptr);
    cancelPasswordDialog();
    QTest::mouseClick(w->bLock, Qt::LeftButton);
    QVERIFY(!w->bLock->isToggled());
    QVERIFY(!w->Note.Encrypted);
    QVERIFY(w->Password.isEmpty());
    QVERIFY(sameImage(w->bLock->glyph(), GlyphTable[2]));
}

void TestNoteWindow::lockWithPasswordKeepsItAndWritesNothing()
{
    auto w = openWindow(nullptr);
    answerPasswordDialog(QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(w->bLock, Qt::LeftButton);
    QVERIFY(w->bLock->isToggled());
    QVERIFY(w->Note.Encrypted);
    QCOMPARE(w->Password, QByteArray("pw"));
    QVERIFY(sameImage(w->bLock->glyph(), GlyphTable[3]));
    QVERIFY(!QFile::exists(w->Note.FileName));

    // Unlocking asks nothing and keeps the password.
    QTest::mouseClick(w->bLock, Qt::LeftButton);
    QVERIFY(!w->bLock->isToggled());
    QVERIFY(!w->Note.Encrypted);
    QCOMPARE(w->Password, QByteArray("pw"));
}

void TestNoteWindow::lockPressWithoutClickUnlocksAgain_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::newRow("left released outside") << int(Qt::LeftButton) << QPoint(-30, 5);
    QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(5, 5);
}

void TestNoteWindow::lockPressWithoutClickUnlocksAgain()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    auto w = openWindow(nullptr);
    QTest::mousePress(w->bLock, Qt::MouseButton(button), {}, QPoint(5, 5));
    QVERIFY(w->Note.Encrypted);
    QVERIFY(w->bLock->isToggled());
    QTest::mouseRelease(w->bLock, Qt::MouseButton(button), {}, release);
    QVERIFY(!w->Note.Encrypted);
    QVERIFY(!w->bLock->isToggled());
    QVERIFY(sameImage(w->bLock->glyph(), GlyphTable[2]));

    // With a password held from an earlier lock, such a press locks the note with it again.
    w->Password = "held";
    QTest::mousePress(w->bLock, Qt::MouseButton(button), {}, QPoint(5, 5));
    QTest::mouseRelease(w->bLock, Qt::MouseButton(button), {}, release);
    QVERIFY(w->Note.Encrypted);
    QVERIFY(w->bLock->isToggled());
    QCOMPARE(w->Password, QByteArray("held"));
}

void TestNoteWindow::optionsPanelHeights()
{
    auto plain = openWindow([](TNoteRecord& n) { n.Height = 300; });
    auto withOptions = openWindow([](TNoteRecord& n) { n.Height = 300; }, /*withOptions*/ true);
    QCOMPARE(withOptions->height(), 300);
    QVERIFY(withOptions->pOptions->isVisible());
    QVERIFY(withOptions->bOptions->isToggled());
    QCOMPARE(withOptions->pOptions->geometry(), QRect(0, 21, 310, 64));
    QCOMPARE(withOptions->pMain->height(), plain->pMain->height() - 64);
    QVERIFY(sameImage(withOptions->bOptions->glyph(), GlyphTable[5]));

    QTest::keyClick(withOptions->eName, Qt::Key_Return);
    QCOMPARE(withOptions->height(), 300 - 64);
    QVERIFY(!withOptions->pOptions->isVisible());
    QVERIFY(!withOptions->bOptions->isToggled());
    QCOMPARE(withOptions->pMain->height(), plain->pMain->height() - 64);
    QVERIFY(sameImage(withOptions->bOptions->glyph(), GlyphTable[4]));
}

void TestNoteWindow::optionsButtonGrowsAndShrinksWindow()
{
    auto w = openWindow([](TNoteRecord& n) { n.Height = 300; });
    const int body = w->pMain->height();
    QTest::mousePress(w->bOptions, Qt::LeftButton);
    QVERIFY(sameImage(w->bOptions->glyph(), GlyphTable[5]));
    QTest::mouseRelease(w->bOptions, Qt::LeftButton);
    QVERIFY(w->bOptions->isToggled());
    QVERIFY(w->pOptions->isVisible());
    QCOMPARE(w->pOptions->tag(), 64);
    QCOMPARE(w->height(), 364);
    QCOMPARE(w->pMain->height(), body);
    QTest::mouseClick(w->bOptions, Qt::LeftButton);
    QCOMPARE(w->height(), 300);
    QCOMPARE(w->pMain->height(), body);
    QVERIFY(!w->pOptions->isVisible());
}

void TestNoteWindow::rollUpAndDownByRightPress()
{
    auto w = openWindow([](TNoteRecord& n) { n.Height = 300; });
    QTest::mousePress(w->lCaption, Qt::RightButton);
    QCOMPARE(w->height(), 21);
    QVERIFY(!w->pMain->isVisible());
    QCOMPARE(w->pMain->tag(), 279);
    QTest::mouseRelease(w->lCaption, Qt::RightButton);
    QTest::mousePress(w->lCaption, Qt::MiddleButton);
    QCOMPARE(w->height(), 21);
    QTest::mouseRelease(w->lCaption, Qt::MiddleButton);
    QTest::mousePress(w->lCaption, Qt::RightButton);
    QCOMPARE(w->height(), 300);
    QCOMPARE(w->pMain->height(), 279);
}

void TestNoteWindow::resizeModeRollsDownAndRightPressLeavesIt()
{
    auto w = openWindow([](TNoteRecord& n) {
        n.Height = 300;
        n.RolledUp = true;
    });
    auto other = openWindow(nullptr);
    QCOMPARE(w->height(), 21);
    QTest::mouseDClick(w->lCaption, Qt::LeftButton);
    QVERIFY(w->ResizeMode);
    QVERIFY(w->sizingFrame->isActive());
    QVERIFY(w->pMain->isVisible());
    QCOMPARE(w->height(), 300);
    QVERIFY(!other->ResizeMode);
    QVERIFY(!other->sizingFrame->isActive());

    // A third note opened meanwhile, and the other entering resize mode, leave this one alone.
    auto third = openWindow(nullptr);
    QVERIFY(!third->ResizeMode);
    QTest::mouseDClick(other->lCaption, Qt::LeftButton);
    QVERIFY(other->ResizeMode);
    QVERIFY(w->ResizeMode);

    QTest::mousePress(w->lCaption, Qt::RightButton);
    QVERIFY(!w->ResizeMode);
    QVERIFY(!w->sizingFrame->isActive());
    QCOMPARE(w->height(), 21);
    QVERIFY(other->ResizeMode);
    QVERIFY(other->sizingFrame->isActive());
    QVERIFY(!third->ResizeMode);

    QTest::mouseDClick(other->lCaption, Qt::LeftButton);
    QVERIFY(!other->ResizeMode);
    QVERIFY(!other->sizingFrame->isActive());
    QVERIFY(other->pMain->isVisible());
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
    QTest::mouseMove(grip, QPoint(1, -600));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(1, -600));
    QCOMPARE(w->height(), w->pCaption->height());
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
    QCOMPARE(w->ResizeMode, resizeMode);
    QTest::mousePress(w->lCaption, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(w->lCaption, QPoint(40, 25));
    QTest::mouseRelease(w->lCaption, Qt::LeftButton, {}, QPoint(40, 25));
    QCOMPARE(w->pos(), QPoint(130, 120));
    QCOMPARE(w->height(), 300);
}

void TestNoteWindow::receivedCategoryIsReadOnly()
{
    auto w = openWindow([](TNoteRecord& n) {
        n.Category = "[Received] ";
        n.RichText = true;
        n.Toolbar = true;
    });
    QVERIFY(w->ReadOnly);
    QCOMPARE(w->bClose->textColor(), QColor(Qt::red));
    QVERIFY(w->eName->isReadOnly());
    QVERIFY(!w->bFormat->isEnabled());
    QVERIFY(!w->bCategory->isEnabled());
    QVERIFY(w->bLoad->isHidden());
    QVERIFY(w->RichSheet);
    QVERIFY(w->RichSheet->Locked);
    QVERIFY(!w->RichSheet->ToolbarVisible);
    QVERIFY(!w->RichSheet->pToolbar->isVisible());
    QVERIFY(w->RichSheet->Editor->isReadOnly());
    QVERIFY(w->bPin->isEnabled());
    QVERIFY(w->bLock->isEnabled());
    QCOMPARE(w->lCategory->text(), QStringLiteral("[Received] "));
}

void TestNoteWindow::sheetFollowsFormat()
{
    auto plain = openWindow([](TNoteRecord& n) {
        n.Body = NoteBody{"first", "second"};
        n.FontName = "Courier";
        n.FontSize = 12;
        n.FontColor = 0x0000FF; // red
    });
    QVERIFY(plain->TextSheet);
    QVERIFY(!plain->RichSheet);
    QCOMPARE(plain->TextSheet->Log->toPlainText(), QStringLiteral("first\nsecond"));
    QCOMPARE(plain->TextSheet->Log->font().family(), QStringLiteral("Courier"));
    QCOMPARE(plain->TextSheet->Log->font().pointSize(), 12);
    QCOMPARE(plain->TextSheet->Log->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(plain->TextSheet->geometry(), plain->pMain->rect());
    QCOMPARE(plain->lFormat->text(), QStringLiteral("Plain Text"));
    QVERIFY(!plain->bFont->isHidden());
    QVERIFY(!plain->TextSheet->Modified);

    auto rich = openWindow([](TNoteRecord& n) {
        n.RichText = true;
        n.Toolbar = true;
        n.Body = NoteBody{"{\\rtf1\\ansi {\\b bold} text\\par}"};
    });
    QVERIFY(rich->RichSheet);
    QVERIFY(!rich->TextSheet);
    QCOMPARE(rich->RichSheet->Editor->plainText(), QStringLiteral("bold text"));
    QVERIFY(rich->RichSheet->ToolbarVisible);
    QCOMPARE(rich->lFormat->text(), QStringLiteral("Formatted Text"));
    QVERIFY(rich->bFont->isHidden());
    QCOMPARE(rich->RichSheet->Editor->defaultAttributes().fontName, QStringLiteral("Verdana"));
    QCOMPARE(rich->RichSheet->Editor->defaultAttributes().size, 8);
    QCOMPARE(rich->RichSheet->Editor->palette().color(QPalette::Base), QColor(176, 169, 151));

    // Resizing the window resizes the sheet with the body.
    rich->resize(400, 350);
    QCOMPARE(rich->RichSheet->geometry(), rich->pMain->rect());
    QCOMPARE(rich->pMain->height(), 350 - 21);
}

void TestNoteWindow::nameEditRenamesNote()
{
    auto w = openWindow([](TNoteRecord& n) { n.Name = "Shopping"; }, /*withOptions*/ true);
    QCOMPARE(w->lCaption->text(), QStringLiteral("Shopping"));
    QCOMPARE(w->eName->text(), QStringLiteral("Shopping"));
    QVERIFY(!w->Modified);
    QTest::keyClicks(w->eName, QStringLiteral("!"));
    QVERIFY(w->Modified);
    QCOMPARE(w->Note.Name, QByteArray("Shopping!"));
    QCOMPARE(w->lCaption->text(), QStringLiteral("Shopping!"));
}

void TestNoteWindow::typedNameReplacesTheDefaultOne()
{
    auto w = openWindow([](TNoteRecord& n) { n.Name = "21 Dec 2026 22:39:43"; }, /*withOptions*/ true);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), w->eName);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Groceries"));
    QCOMPARE(w->Note.Name, QByteArray("Groceries"));

    // Hidden and shown again by the options button: the name is selected again.
    QTest::mousePress(w->bOptions, Qt::LeftButton);
    QTest::mousePress(w->bOptions, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->eName);
    QCOMPARE(w->eName->selectedText(), QStringLiteral("Groceries"));

    // A click places the caret; the window's return keeps it.
    QTest::mouseClick(w->eName, Qt::LeftButton, {}, QPoint(2, w->eName->height() / 2));
    QVERIFY(!w->eName->hasSelectedText());
    auto other = openWindow(nullptr);
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), w->eName);
    QVERIFY(!w->eName->hasSelectedText());
}

QTEST_MAIN(TestNoteWindow)
#include "test_note_window.moc"
