/*
 * Builds the plain-text sheet as one frameless memo, which a layout without margins stretches over
 * the whole form that is its parent.
 */
#include "notewin/frame_sheettext_form.h"

#include "platform/sharedpalette.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void Ui::frameSheetText::setupUi(QFrame* form)
{
    form->setObjectName(QStringLiteral("frameSheetText"));
    form->setFrameShape(QFrame::NoFrame);
    Log = new QPlainTextEdit(form);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setFrameShape(QFrame::NoFrame);
    // Keeps the wrap width steady as the text grows.
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sharedpalette::shareScrollBars(Log);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Log);
}
