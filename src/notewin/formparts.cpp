/*
 * Creates the caption panels and buttons that dialogs share; the caller does the placing and
 * connecting, and the parent passed in owns the result.
 */
#include "notewin/formparts.h"

#include "platform/formfont.h"
#include "platform/schemebutton.h"
#include "platform/schemepanel.h"

SchemePanel* notewin::makeDialogCaption(const QString& caption, QWidget* dialog)
{
    auto* panel = new SchemePanel(dialog);
    panel->setCaption(caption);
    panel->setFont(formfont::verdana());
    panel->setTextColor(Qt::white);
    return panel;
}

SchemeButton* notewin::makeDialogButton(const QString& text, QWidget* parent)
{
    auto* button = new SchemeButton(text, parent);
    button->setFont(formfont::msSansSerif(formfont::Size::points(8), true));
    button->setTextColor(Qt::white);
    button->setHoverTextColor(Qt::yellow);
    return button;
}
