// The main window's Defaults and Settings pages. There is no Apply button: every change is stored
// at once, in DefaultNote or in the control itself, and written to the settings file.

#include "app/main_unit.h"

#include "app/notestree.h"
#include "store/misc.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"
#include "platform/dialogs.h"
#include "platform/fontlist.h"
#include "platform/schemebevel.h"
#include "platform/schemecheckbox.h"
#include "platform/schemenumberlabel.h"
#include "platform/schemeupdown.h"

#include <QComboBox>

namespace {

QColor colorOf(uint32_t value)
{
    // Red in the low byte.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t valueOf(const QColor& color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

// A control's text as the bytes a note record holds, cut as a counted string.
QByteArray countedBytesOf(const QString& text)
{
    return CountedString(cp1252::fromUnicode(text));
}

} // namespace

void TfMain::bindDefaultsEvents()
{
    for (SchemeUpDown* upDown : {spin, spinWidth, spinHeight}) {
        connect(upDown, &SchemeControl::mouseDown, this,
                [this, upDown](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                    spinMouseDown(upDown, button, shift, pos);
                });
    }
    connect(spin, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinMouseUp(pos); });
    connect(spinWidth, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinWidthMouseUp(pos); });
    connect(spinHeight, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinHeightMouseUp(pos); });
    connect(colFont, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { colFontMouseUp(pos); });
    connect(cbFont, &FontList::changed, this, &TfMain::cbFontChange);
    // activated: only a pick by the user, never an index set by the program.
    connect(cbCategory, &QComboBox::activated, this, &TfMain::cbCategoryChange);
    for (SchemeCheckBox* box : {cbOntop, cbEncrypted, cbPlain, cbToolbar})
        connect(box, &SchemeControl::clicked, this, &TfMain::cbOntopClick);
    for (SchemeCheckBox* box : {cbName, cbMinimized, cbDouble})
        connect(box, &SchemeControl::clicked, this, &TfMain::cbNameClick);
    for (QComboBox* box : {cbLeftClick, cbRightClick, cbMiddleClick})
        connect(box, &QComboBox::activated, this, &TfMain::cbRightClickClick);
}

void TfMain::tsDefaultsShow()
{
    cbCategory->clear();
    for (const QByteArray& name : CategoryNames(tree)) {
        if (!IsReceivedCategory(name))
            cbCategory->addItem(cp1252::toUnicode(name));
    }
    int selected = -1;
    const QByteArray wanted = ascii::toUpper(DefaultNote.Category);
    for (int i = 0; i < cbCategory->count() && selected < 0; ++i) {
        if (ascii::toUpper(cp1252::fromUnicode(cbCategory->itemText(i))) == wanted)
            selected = i;
    }
    cbCategory->setCurrentIndex(selected);
    ShowDefaults();
}

void TfMain::ShowDefaults()
{
    // May run cbFontChange, and so this function, inside itself; the nested run finds the name
    // unchanged.
    cbFont->setFontName(cp1252::toUnicode(DefaultNote.FontName));
    numSize->setText(QString::number(DefaultNote.FontSize));
    spin->setValue(DefaultNote.FontSize);
    colFont->setFillColor(colorOf(DefaultNote.FontColor));
    numWidth->setText(QString::number(DefaultNote.Width));
    spinWidth->setValue(DefaultNote.Width);
    numHeight->setText(QString::number(DefaultNote.Height));
    spinHeight->setValue(DefaultNote.Height);
    cbOntop->setChecked(DefaultNote.OnTop);
    cbEncrypted->setChecked(DefaultNote.Encrypted);
    cbPlain->setChecked(!DefaultNote.RichText);
    cbToolbar->setChecked(DefaultNote.Toolbar);
    QFont sample(cp1252::toUnicode(DefaultNote.FontName));
    // Points; a size below 1 (from a hand-edited settings file) leaves the font's own size.
    if (DefaultNote.FontSize > 0)
        sample.setPointSize(DefaultNote.FontSize);
    bev->setFont(sample);
    bev->setTextColor(colorOf(DefaultNote.FontColor));
    SaveSettings();
    update();
}

void TfMain::spinMouseDown(SchemeUpDown* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    // Only the left button steps the up-down; the larger steps go with it.
    if (button != Qt::LeftButton || !sender->isEnabled())
        return;
    // The same split as the up-down's own step, which follows this handler.
    const int direction = pos.y() < sender->height() / 2 ? 1 : -1;
    // Each step is clamped on its own.
    if (shift & Qt::ShiftModifier)
        sender->setValue(sender->value() + 9 * direction);
    if (shift & Qt::ControlModifier)
        sender->setValue(sender->value() + 49 * direction);
}

void TfMain::spinMouseUp(QPoint pos)
{
    if (!spin->rect().contains(pos))
        return;
    DefaultNote.FontSize = spin->value();
    ShowDefaults();
}

void TfMain::spinWidthMouseUp(QPoint pos)
{
    if (!spinWidth->rect().contains(pos))
        return;
    DefaultNote.Width = spinWidth->value();
    ShowDefaults();
}

void TfMain::spinHeightMouseUp(QPoint pos)
{
    if (!spinHeight->rect().contains(pos))
        return;
    DefaultNote.Height = spinHeight->value();
    ShowDefaults();
}

void TfMain::colFontMouseUp(QPoint pos)
{
    if (!colFont->rect().contains(pos))
        return;
    QColor color = colFont->fillColor();
    if (!Dialogs::instance().chooseColor(color))
        return;
    DefaultNote.FontColor = valueOf(color);
    ShowDefaults();
}

void TfMain::cbFontChange()
{
    DefaultNote.FontName = countedBytesOf(cbFont->fontName());
    ShowDefaults();
}

void TfMain::cbCategoryChange()
{
    DefaultNote.Category = countedBytesOf(cbCategory->currentText());
    SaveSettings();
}

void TfMain::cbOntopClick()
{
    // All four, whichever box was clicked.
    DefaultNote.OnTop = cbOntop->isChecked();
    DefaultNote.RichText = !cbPlain->isChecked();
    DefaultNote.Encrypted = cbEncrypted->isChecked();
    DefaultNote.Toolbar = cbToolbar->isChecked();
    SaveSettings();
}

void TfMain::cbNameClick()
{
    // The boxes are the stored state themselves; new notes read cbName when they open.
    OpenWithOptions = cbName->isChecked();
    SaveSettings();
}

void TfMain::cbRightClickClick()
{
    // The tray reads the item indexes when a button is used.
    SaveSettings();
}
