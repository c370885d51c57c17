// Pictures of note windows in their modes, written as PNG files beside the test executable
// ("notewin-screenshots/") so that their look can be checked by eye.

#include "notewintestsupport.h"

#include "notewin/frame_sheetRich.h"

#include "platform/rtf/richedit.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemepanel.h"

#include <QDir>

#include <memory>

namespace {

// \fs16 counts half-points, so the text is 8 point. \qc centres the second paragraph, and \ql puts
// the empty last one back to the left.
const QByteArray kRichBody = "{\\rtf1\\ansi{\\fonttbl{\\f0 Verdana;}}\\f0\\fs16 A {\\b bold} word, an {\\i italic} "
                             "one and {\\ul underlined} text.\\par\\qc Centred line\\par\\ql\\par}";

// Fills in the shared defaults first and calls setUp last, so a mode can override any of them. An
// empty setUp keeps the plain three-line note.
std::unique_ptr<TfNote> openWindow(std::function<void(TNoteRecord&)> setUp)
{
    auto w = std::make_unique<TfNote>();
    layOutFromRecord(
        *w,
        [&](TNoteRecord& n) {
            n.Name = "Shopping list";
            n.Left = 40;
            n.Top = 40;
            n.Width = 280;
            n.Height = 200;
            n.Body = NoteBody{"Milk", "Eggs", "Coffee, the good one"};
            if (setUp)
                setUp(n);
        },
        false);
    w->show();
    // Handles the pending show and layout events, so callers click and grab a window that is
    // already laid out.
    QApplication::processEvents();
    return w;
}

} // namespace

class TestScreenshots final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row, so every mode gets a new environment. The window is local to the
    // test and is gone before cleanup() resets it.
    void init() { m_env = std::make_unique<NoteWindowEnvironment>(); }
    void cleanup() { m_env.reset(); }
    void noteWindows_data();
    void noteWindows();

private:
    std::unique_ptr<NoteWindowEnvironment> m_env;
};

void TestScreenshots::noteWindows_data()
{
    QTest::addColumn<QString>("mode");
    // The mode string is row name, switch and PNG file name in one.
    for (const char* mode :
         {"plain", "rich-toolbar", "rich-no-toolbar", "rolled-up", "pinned", "resize-mode", "read-only", "options"})
        QTest::newRow(mode) << QString::fromLatin1(mode);
}

void TestScreenshots::noteWindows()
{
    QFETCH(QString, mode);
    const bool rich = mode.startsWith(QStringLiteral("rich")) || mode == QStringLiteral("read-only");
    auto w = openWindow([&](TNoteRecord& n) {
        n.RichText = rich;
        n.Toolbar = mode != QStringLiteral("rich-no-toolbar");
        if (rich)
            n.Body = NoteBody{kRichBody};
        n.RolledUp = mode == QStringLiteral("rolled-up");
        n.OnTop = mode == QStringLiteral("pinned");
        if (mode == QStringLiteral("read-only"))
            n.Category = "[Received] ";
    });
    // These last two modes have no record field here; they are reached by acting on the open
    // window.
    if (mode == QStringLiteral("resize-mode"))
        w->lCaptionDblClick();
    if (mode == QStringLiteral("options"))
        QTest::mouseClick(component<SchemeFlatButton>(w, "bOptions"), Qt::LeftButton);
    QApplication::processEvents();

    const QImage picture = w->grab().toImage();
    // grab() counts device pixels, so the sizes agree at a pixel ratio of 1.
    QCOMPARE(picture.size(), w->size());
    // The caption bar is painted in its scheme, not left blank.
    QCOMPARE(picture.pixelColor(component<SchemePanel>(w, "pCaption")->geometry().center()).alpha(), 255);
    // One differing sample is enough; this fails only when both equal the middle.
    QVERIFY(picture.pixelColor(2, 20) != picture.pixelColor(w->width() / 2, 10) ||
            picture.pixelColor(w->width() - 5, 10) != picture.pixelColor(w->width() / 2, 10));

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/notewin-screenshots");
    // mkpath also succeeds when the folder exists, so repeated runs work.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(picture.save(folder + QLatin1Char('/') + mode + QStringLiteral(".png")));
}

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
