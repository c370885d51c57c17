#include "notewin/formparts.h"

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
