// Renders every scheme control in both schemes into one picture (control-gallery.png in the build
// folder, or QUILLORY_GALLERY_PNG) so their look can be checked by eye.

#include "platform/fontlist.h"
#include "platform/formfont.h"
#include "platform/schemebevel.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemecheckbox.h"
#include "platform/schemeflatbutton.h"
#include "platform/schemegroupbox.h"
#include "platform/schemenumberlabel.h"
#include "platform/schemepanel.h"
#include "platform/schemeshape.h"
#include "platform/schemetabset.h"
#include "platform/schemeupdown.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

namespace {

// Sizes are in pixels, the same unit as the geometries below.
QFont verdana(int pixels, bool bold = false)
{
    return formfont::verdana(formfont::Size::pixels(pixels), bold);
}

// Stand-ins for the program's glyphs: 16 x 16 on magenta, as the real ones.
QImage glyph(int kind)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: // a pin
        // The needle comes first, so the round head covers its upper end: (8, 8) lies inside the
        // circle of radius 4 around (10, 6).
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawLine(3, 13, 8, 8);
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(10, 6), 4, 4);
        break;
    case 1: { // a padlock
        p.setPen(QPen(QColor(70, 70, 70), 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0
        // to 180 * 16 is the upper half: the shackle. The body drawn next covers its ends.
        p.drawArc(QRect(4, 1, 8, 10), 0, 180 * 16);
        p.fillRect(QRect(3, 7, 10, 8), QColor(230, 190, 40));
        break;
    }
    case 2: { // a chevron
        p.setPen(QPen(QColor(30, 60, 200), 2));
        QPainterPath path;
        path.moveTo(3, 4);
        path.lineTo(8, 9);
        path.lineTo(13, 4);
        p.drawPath(path);
        // Three dots under the chevron, each 2 pixels wide with 1 pixel between them.
        p.fillRect(QRect(4, 12, 2, 2), Qt::black);
        p.fillRect(QRect(7, 12, 2, 2), Qt::black);
        p.fillRect(QRect(10, 12, 2, 2), Qt::black);
        break;
    }
    default: // a bold B
        p.setPen(Qt::black);
        p.setFont(verdana(13, true));
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("B"));
        break;
    }
    return image;
}

// Gives a control its hovered look without moving the real mouse pointer. The event is delivered
// before the function returns, and no leave event is sent after it, so the look is still there
// when the picture is taken.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

// Creates a control with what all of them share. The parent owns it, so nothing here deletes the
// pointers. T needs a constructor taking the parent, and setScheme(). The font is 11 pixels;
// callers that want another one set it afterwards, or it would be overwritten here.
template <typename T> T* place(QWidget* parent, ColorScheme scheme, const QRect& geometry)
{
    auto* w = new T(parent);
    w->setScheme(scheme);
    w->setGeometry(geometry);
    w->setFont(verdana(11));
    return w;
}

// One column of the gallery: a note's caption bar, a dialog's controls and the defaults page's.
QWidget* column(ColorScheme scheme, QWidget* parent)
{
    // Built at the origin; the caller moves the whole column into place. Positions further down
    // are relative to each control's own parent, not to the page.
    auto* page = place<SchemePanel>(parent, scheme, QRect(0, 0, 560, 470));
    page->setBevelOuter(BevelStyle::None);

    auto* caption = place<SchemePanel>(page, scheme, QRect(10, 10, 280, 21));
    caption->setBevelOuter(BevelStyle::Raised);
    auto* pin = place<SchemeFlatButton>(caption, scheme, QRect(0, 1, 21, 19));
    pin->setToggleButton(true);
    pin->setGlyph(glyph(0));
    auto* name = place<SchemeBevelLabel>(caption, scheme, QRect(24, 2, 184, 17));
    name->setBevel(BevelStyle::None);
    name->setVerticallyCentered(true);
    name->setText(QStringLiteral("Shopping list"));
    auto* lock = place<SchemeFlatButton>(caption, scheme, QRect(210, 1, 21, 19));
    lock->setToggleButton(true);
    // Left toggled, to be compared with the pin, which can toggle but is off.
    lock->setToggled(true);
    lock->setGlyph(glyph(1));
    auto* options = place<SchemeFlatButton>(caption, scheme, QRect(232, 1, 20, 19));
    options->setToggleButton(true);
    options->setGlyph(glyph(2));
    hover(options);
    auto* close = place<SchemeButton>(caption, scheme, QRect(254, 1, 21, 18));
    close->setText(QStringLiteral("X"));
    close->setFont(verdana(13, true));
    close->setTextColor(Qt::yellow);

    // The rich toolbar's look: plain, hovered and toggled flat buttons.
    auto* toolbar = place<SchemePanel>(page, scheme, QRect(300, 10, 250, 29));
    const char* letters[] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
        auto* b = place<SchemeFlatButton>(toolbar, scheme, QRect(4 + 22 * i, 4, 20, 21));
        b->setToggleButton(true);
        b->setText(QString::fromLatin1(letters[i]));
        b->setFont(verdana(13, true));
        b->setTextShadow(false);
        b->setTextColor(Qt::black);
        if (i == 1)
            b->setToggled(true);
        if (i == 2)
            hover(b);
    }
    auto* glyphButton = place<SchemeFlatButton>(toolbar, scheme, QRect(74, 4, 21, 21));
    glyphButton->setGlyph(glyph(3));
    // The same pin as in the caption bar, here disabled, so the two can be compared.
    auto* disabledGlyph = place<SchemeFlatButton>(toolbar, scheme, QRect(96, 4, 21, 21));
    disabledGlyph->setGlyph(glyph(0));
    disabledGlyph->setEnabled(false);

    auto* dialogCaption = place<SchemePanel>(page, scheme, QRect(10, 50, 320, 21));
    dialogCaption->setCaption(QStringLiteral("Password..."));
    dialogCaption->setCaptionAlignment(Qt::AlignLeft);
    // Starts at 71, right where the caption above ends (50 + 21).
    auto* dialog = place<SchemePanel>(page, scheme, QRect(10, 71, 320, 100));
    auto* l1 = place<SchemeBevelLabel>(dialog, scheme, QRect(8, 12, 117, 20));
    l1->setText(QStringLiteral("Password"));
    l1->setVerticallyCentered(true);
    // Disabled next to an enabled label of the same kind, to show both text looks.
    l1->setEnabled(false);
    auto* l2 = place<SchemeBevelLabel>(dialog, scheme, QRect(130, 12, 180, 20));
    l2->setText(QStringLiteral("Bevelled, enabled"));
    l2->setVerticallyCentered(true);
    auto* warn = place<SchemeBevelLabel>(dialog, scheme, QRect(8, 44, 140, 20));
    warn->setBevel(BevelStyle::None);
    warn->setTextShadow(false);
    // A font of its own, as the one from place() has no underline.
    QFont underlined = verdana(11);
    underlined.setUnderline(true);
    warn->setFont(underlined);
    warn->setTextColor(Qt::red);
    warn->setText(QStringLiteral("Warning! Click Here"));
    auto* cancel = place<SchemeButton>(dialog, scheme, QRect(137, 70, 83, 23));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setFont(verdana(11, true));
    auto* ok = place<SchemeButton>(dialog, scheme, QRect(225, 70, 83, 23));
    ok->setText(QStringLiteral("OK"));
    ok->setFont(verdana(11, true));
    // Hovered next to a plain Cancel of the same size and font.
    hover(ok);
    auto* right = place<SchemeBevelLabel>(dialog, scheme, QRect(160, 44, 150, 20));
    right->setAlignment(Qt::AlignRight);
    right->setBevel(BevelStyle::Raised);
    right->setVerticallyCentered(true);
    right->setText(QStringLiteral("Raised, right"));

    auto* group = place<SchemeGroupBox>(page, scheme, QRect(340, 50, 210, 121));
    group->setCaption(QStringLiteral(" Defaults "));
    // The boxes show three states: unchecked, checked and disabled.
    auto* c1 = place<SchemeCheckBox>(group, scheme, QRect(12, 22, 180, 20));
    c1->setText(QStringLiteral("Always on-top"));
    auto* c2 = place<SchemeCheckBox>(group, scheme, QRect(12, 44, 180, 20));
    c2->setText(QStringLiteral("Default to Plain Text"));
    c2->setChecked(true);
    auto* c3 = place<SchemeCheckBox>(group, scheme, QRect(12, 66, 190, 20));
    c3->setText(QStringLiteral("Accept notes"));
    c3->setEnabled(false);
    auto* r1 = place<SchemeRadioButton>(group, scheme, QRect(12, 90, 90, 20));
    r1->setText(QStringLiteral("Radio"));
    r1->setChecked(true);
    auto* r2 = place<SchemeRadioButton>(group, scheme, QRect(100, 90, 90, 20));
    r2->setText(QStringLiteral("Other"));

    auto* bevel = place<SchemeBevel>(page, scheme, QRect(10, 185, 237, 85));
    bevel->setCaption(QStringLiteral(" Font Sample "));
    bevel->setFont(verdana(16));
    bevel->setTextColor(Qt::black);
    auto* lowered = place<SchemeBevel>(page, scheme, QRect(256, 185, 120, 85));
    lowered->setStyle(BevelStyle::Lowered);
    auto* sizeLabel = place<SchemeBevelLabel>(lowered, scheme, QRect(6, 10, 70, 20));
    sizeLabel->setText(QStringLiteral("Font Size:"));
    sizeLabel->setBevel(BevelStyle::None);
    auto* number = place<SchemeNumberLabel>(lowered, scheme, QRect(10, 40, 37, 25));
    number->setText(QStringLiteral("8"));
    number->setFont(verdana(13, true));
    number->setTextColor(Qt::yellow);
    // Starts at 46 while the number's box ends at 47 (10 + 37), so the two overlap by one pixel
    // and look like one control.
    auto* spin = place<SchemeUpDown>(lowered, scheme, QRect(46, 40, 17, 25));
    spin->setRange(1, 1000);
    auto* swatch = place<SchemeShape>(lowered, scheme, QRect(72, 42, 37, 21));
    swatch->setFillColor(QColor(0, 0, 160));

    // Not made with place(), as it is given no scheme; the style sheet sets its colours instead.
    auto* fonts = new FontList(page);
    fonts->setGeometry(386, 185, 164, 22);
    // The families must come before the name: a name that is not in the list leaves nothing
    // selected.
    fonts->setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    fonts->setFontName(QStringLiteral("DejaVu Sans"));
    fonts->setStyleSheet(QStringLiteral("QComboBox { background: black; color: yellow; }"));

    auto* disabledButton = place<SchemeButton>(page, scheme, QRect(386, 215, 80, 21));
    disabledButton->setText(QStringLiteral("Switch"));
    disabledButton->setEnabled(false);
    auto* change = place<SchemeButton>(page, scheme, QRect(470, 215, 80, 21));
    change->setText(QStringLiteral("Change..."));
    // A group box in spite of the variable's name, showing the disabled caption and frame.
    auto* disabledPanel = place<SchemeGroupBox>(page, scheme, QRect(386, 240, 80, 30));
    disabledPanel->setCaption(QStringLiteral(" Internet "));
    disabledPanel->setEnabled(false);
    auto* pressed = place<SchemeButton>(page, scheme, QRect(470, 247, 80, 21));
    pressed->setText(QStringLiteral("Pressed"));
    // Entered first, as with a real mouse, then pressed. No release follows, so the button is
    // still down in the picture.
    hover(pressed);
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(5, 5));

    // The test reads one pixel of this panel in each column, at x 100 and y 350. Moving or
    // resizing it, or letting the caption reach that spot, means changing that check too.
    auto* pages = place<SchemePanel>(page, scheme, QRect(10, 280, 540, 140));
    pages->setBevelOuter(BevelStyle::Lowered);
    pages->setCaption(QStringLiteral("Page"));
    // Starts where the page panel ends, at 280 + 140 = 420.
    auto* bar = place<SchemePanel>(page, scheme, QRect(10, 420, 540, 29));
    bar->setBevelOuter(BevelStyle::None);
    auto* tabs = place<SchemeTabSet>(bar, scheme, QRect(0, 0, 260, 29));
    tabs->setFont(verdana(11, true));
    tabs->setTabs(
        {QStringLiteral("Notes"), QStringLiteral("Defaults"), QStringLiteral("Settings"), QStringLiteral("About")});
    tabs->setSelectedIndex(3);
    const char* buttons[] = {"Find...", "New Note", "Exit Quillory"};
    // Positions and widths belong together by index. The buttons end at 319, 407 and 536, which
    // leaves 5 pixels between them and 4 to the right edge of the bar.
    const int xs[] = {268, 324, 412};
    const int widths[] = {51, 83, 124};
    for (int i = 0; i < 3; ++i) {
        auto* b = place<SchemeButton>(bar, scheme, QRect(xs[i], 4, widths[i], 21));
        b->setText(QString::fromLatin1(buttons[i]));
        b->setFont(verdana(11, true));
        b->setTextColor(Qt::yellow);
    }
    return page;
}

} // namespace

class TestGallery final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersBothSchemes();
};

void TestGallery::rendersBothSchemes()
{
    QWidget sheet;
    // Two columns of 560 with a gap of 10 make 1130, which is why the second one moves to 570.
    sheet.resize(1130, 470);
    // Both columns are made before the sheet is shown, as children added to a visible widget stay
    // hidden until shown themselves. The sheet owns them.
    QWidget* manuscript = column(ColorScheme::ccManuscript, &sheet);
    QWidget* steel = column(ColorScheme::ccBrushedSteel, &sheet);
    steel->move(570, 0);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // The checks below use widget positions as pixel positions, which holds at a device pixel
    // ratio of 1.
    const QImage image = sheet.grab().toImage();
    QVERIFY(!image.isNull());

    // A panel's face is the scheme's colour halfway down its gradient (the page panel spans rows
    // 280 to 419, with no caption at its left).
    auto near = [](QRgb pixel, const QColor& expected) {
        // Each channel may be off by 2, which leaves room for the rounding of the gradient: an
        // expected red of 176 takes 174 to 178.
        const QColor c(pixel);
        return qAbs(c.red() - expected.red()) <= 2 && qAbs(c.green() - expected.green()) <= 2 &&
               qAbs(c.blue() - expected.blue()) <= 2;
    };
    // Row 350 is halfway down the panel: 280 + 140 / 2. The column's own x is added, so the second
    // check reads at 570 + 100 = 670. This one compares with fixed numbers, the next with the
    // palette, so a changed panel colour in the first scheme needs a new value here.
    QVERIFY(near(image.pixel(manuscript->x() + 100, 350), QColor(176, 169, 151)));
    QVERIFY(near(image.pixel(steel->x() + 100, 350), schemePalette(ColorScheme::ccBrushedSteel).panel));

    // Unset and empty are treated alike. The default name is relative to the folder the test runs
    // in.
    QString path = qEnvironmentVariable("QUILLORY_GALLERY_PNG");
    if (path.isEmpty())
        path = QStringLiteral("control-gallery.png");
    // The format is named, so the file is a PNG whatever ending the path has.
    QVERIFY2(image.save(path, "PNG"), qPrintable(path));
    qInfo("Control gallery written to %s", qPrintable(path));
}

QTEST_MAIN(TestGallery)
#include "test_gallery.moc"
