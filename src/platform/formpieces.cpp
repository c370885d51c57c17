/*
 * Builds the widgets of the dialogs in code, with fixed pixel geometry and the fonts from
 * formfont. dialogFrame sets up the form and its two panels, and the other functions then fill a
 * parent with buttons, edits and labels. Each widget is created with its parent, which owns and
 * deletes it, so callers keep plain pointers. No signals are connected here: that is left to the
 * caller.
 */
#include "platform/formpieces.h"

#include "platform/anchors.h"
#include "platform/formfont.h"
#include "platform/schemebevellabel.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"

#include <QDialog>

#include <QLineEdit>
#include <QRect>

namespace formpieces {

SchemePanel* makeDialogCaption(const QString& caption, QWidget* dialog)
{
    auto* panel = new SchemePanel(dialog);
    panel->setCaption(caption);
    panel->setFont(formfont::verdana());
    panel->setTextColor(Qt::white);
    return panel;
}

SchemeButton* makeDialogButton(const QString& text, QWidget* parent)
{
    auto* button = new SchemeButton(text, parent);
    // The size equals the default and is spelled out only because bold follows it in the argument
    // list.
    button->setFont(formfont::msSansSerif(formfont::Size::points(8), true));
    button->setTextColor(Qt::white);
    button->setHoverTextColor(Qt::yellow);
    return button;
}

void dialogFrame(QDialog* form, const QString& name, const QString& caption, int width, int height,
                 SchemePanel*& pCaption, SchemePanel*& pMain)
{
    constexpr int kCaptionHeight = 21;
    form->setObjectName(name);
    form->setWindowTitle(caption);
    form->setFont(formfont::verdana());
    form->resize(width, height);

    pCaption = makeDialogCaption(caption, form);
    pCaption->setObjectName(QStringLiteral("pCaption"));
    pCaption->setGeometry(0, 0, width, kCaptionHeight);
    // Bottom is left out, unlike for the main panel, as the caption's height is fixed.
    anchors::anchor(pCaption, anchors::Left | anchors::Top | anchors::Right);

    pMain = new SchemePanel(form);
    pMain->setObjectName(QStringLiteral("pMain"));
    // The panels meet without a gap: in a form 200 high the main panel starts at 21 and is 179
    // high.
    pMain->setGeometry(0, kCaptionHeight, width, height - kCaptionHeight);
    anchors::anchor(pMain, anchors::Left | anchors::Top | anchors::Right | anchors::Bottom);
}

SchemeButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    SchemeButton* b = makeDialogButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setFont(formfont::verdana());
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: yellow; }"));
    return e;
}

SchemeBevelLabel* fieldLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* l = new SchemeBevelLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setBevel(BevelStyle::None);
    l->setVerticallyCentered(true);
    l->setFont(formfont::verdana());
    // No text colour is set; the disabled state is what greys the caption.
    l->setEnabled(false);
    return l;
}

QString blackListStyle(const char* kind)
{
    // arg() fills in every %1, so "QComboBox" also gives "QComboBox::item". The last rule reaches
    // the list a drop-down opens, a view inside it. The sheet sets no font; the caller does.
    return QStringLiteral("%1 { background: black; color: yellow; border: none; }"
                          "%1::item { height: 13px; }"
                          "%1 QAbstractItemView { background: black; color: yellow; }")
        .arg(QLatin1String(kind));
}

} // namespace formpieces
