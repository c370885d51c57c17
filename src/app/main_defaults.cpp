// The main window's Defaults and Settings pages. There is no Apply button: every change is stored
// at once, in DefaultNote or in the control itself, and written to the settings file.

#include "app/main_form.h"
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
#include "platform/schemeshape.h"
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
    for (SchemeUpDown* upDown : {m_ui->spin, m_ui->spinWidth, m_ui->spinHeight}) {
        connect(upDown, &SchemeControl::mouseDown, this,
                [this, upDown](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                    spinMouseDown(upDown, button, shift, pos);
                });
    }
    connect(m_ui->spin, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinMouseUp(pos); });
    connect(m_ui->spinWidth, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinWidthMouseUp(pos); });
    connect(m_ui->spinHeight, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { spinHeightMouseUp(pos); });
    connect(m_ui->colFont, &SchemeControl::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { colFontMouseUp(pos); });
    connect(m_ui->cbFont, &FontList::changed, this, &TfMain::cbFontChange);
    // activated: only a pick by the user, never an index set by the program.
    connect(m_ui->cbCategory, &QComboBox::activated, this, &TfMain::cbCategoryChange);
    for (SchemeCheckBox* box : {m_ui->cbOntop, m_ui->cbEncrypted, m_ui->cbPlain, m_ui->cbToolbar})
        connect(box, &SchemeControl::clicked, this, &TfMain::cbOntopClick);
    for (SchemeCheckBox* box : {m_ui->cbName, m_ui->cbMinimized, m_ui->cbDouble})
        connect(box, &SchemeControl::clicked, this, &TfMain::cbNameClick);
    for (QComboBox* box : {m_ui->cbLeftClick, m_ui->cbRightClick, m_ui->cbMiddleClick})
        connect(box, &QComboBox::activated, this, &TfMain::cbRightClickClick);
}

void TfMain::tsDefaultsShow()
{
    m_ui->cbCategory->clear();
    for (const QByteArray& name : notestree::categoryNames(m_ui->tree)) {
        if (!IsReceivedCategory(name))
            m_ui->cbCategory->addItem(cp1252::toUnicode(name));
    }
    int selected = -1;
    const QByteArray wanted = ascii::toUpper(DefaultNote.Category);
    for (int i = 0; i < m_ui->cbCategory->count() && selected < 0; ++i) {
        if (ascii::toUpper(cp1252::fromUnicode(m_ui->cbCategory->itemText(i))) == wanted)
            selected = i;
    }
    m_ui->cbCategory->setCurrentIndex(selected);
    ShowDefaults();
}

void TfMain::ShowDefaults()
{
    // May run cbFontChange, and so this function, inside itself; the nested run finds the name
    // unchanged.
    m_ui->cbFont->setFontName(cp1252::toUnicode(DefaultNote.FontName));
    m_ui->numSize->setText(QString::number(DefaultNote.FontSize));
    m_ui->spin->setValue(DefaultNote.FontSize);
    m_ui->colFont->setFillColor(colorOf(DefaultNote.FontColor));
    m_ui->numWidth->setText(QString::number(DefaultNote.Width));
    m_ui->spinWidth->setValue(DefaultNote.Width);
    m_ui->numHeight->setText(QString::number(DefaultNote.Height));
    m_ui->spinHeight->setValue(DefaultNote.Height);
    m_ui->cbOntop->setChecked(DefaultNote.OnTop);
    m_ui->cbEncrypted->setChecked(DefaultNote.Encrypted);
    m_ui->cbPlain->setChecked(!DefaultNote.RichText);
    m_ui->cbToolbar->setChecked(DefaultNote.Toolbar);
    QFont sample(cp1252::toUnicode(DefaultNote.FontName));
    // Points; a size below 1 (from a hand-edited settings file) leaves the font's own size.
    if (DefaultNote.FontSize > 0)
        sample.setPointSize(DefaultNote.FontSize);
    m_ui->bev->setFont(sample);
    m_ui->bev->setTextColor(colorOf(DefaultNote.FontColor));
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
    if (!m_ui->spin->rect().contains(pos))
        return;
    DefaultNote.FontSize = m_ui->spin->value();
    ShowDefaults();
}

void TfMain::spinWidthMouseUp(QPoint pos)
{
    if (!m_ui->spinWidth->rect().contains(pos))
        return;
    DefaultNote.Width = m_ui->spinWidth->value();
    ShowDefaults();
}

void TfMain::spinHeightMouseUp(QPoint pos)
{
    if (!m_ui->spinHeight->rect().contains(pos))
        return;
    DefaultNote.Height = m_ui->spinHeight->value();
    ShowDefaults();
}

void TfMain::colFontMouseUp(QPoint pos)
{
    if (!m_ui->colFont->rect().contains(pos))
        return;
    QColor color = m_ui->colFont->fillColor();
    if (!Dialogs::instance().chooseColor(color))
        return;
    DefaultNote.FontColor = valueOf(color);
    ShowDefaults();
}

void TfMain::cbFontChange()
{
    DefaultNote.FontName = countedBytesOf(m_ui->cbFont->fontName());
    ShowDefaults();
}

void TfMain::cbCategoryChange()
{
    DefaultNote.Category = countedBytesOf(m_ui->cbCategory->currentText());
    SaveSettings();
}

void TfMain::cbOntopClick()
{
    // All four, whichever box was clicked.
    DefaultNote.OnTop = m_ui->cbOntop->isChecked();
    DefaultNote.RichText = !m_ui->cbPlain->isChecked();
    DefaultNote.Encrypted = m_ui->cbEncrypted->isChecked();
    DefaultNote.Toolbar = m_ui->cbToolbar->isChecked();
    SaveSettings();
}

void TfMain::cbNameClick()
{
    // The boxes are the stored state themselves; new notes read cbName when they open.
    OpenWithOptions = m_ui->cbName->isChecked();
    SaveSettings();
}

void TfMain::cbRightClickClick()
{
    // The tray reads the item indexes when a button is used.
    SaveSettings();
}
