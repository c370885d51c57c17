#include "notewin/formparts.h"

#include "platform/schemebutton.h"
#include "platform/schemepanel.h"

QFont verdana(int pointSize)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(pointSize);
    return font;
}

SchemePanel* makeDialogCaption(const QString& caption, QWidget* dialog)
{
    auto* panel = new SchemePanel(dialog);
    panel->setCaption(caption);
    panel->setFont(verdana());
    panel->setTextColor(Qt::white);
    return panel;
}

SchemeButton* makeDialogButton(const QString& text, QWidget* parent)
{
    auto* button = new SchemeButton(text, parent);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    button->setFont(font);
    button->setTextColor(Qt::white);
    button->setHoverTextColor(Qt::yellow);
    return button;
}
