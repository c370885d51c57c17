/*
 * Makes uniformly styled edits and captions as children of the given parent, which Qt then makes
 * their owner, and supplies a style sheet in the same colours for list and drop-down widgets.
 */
#include "forms/formfields.h"

#include "notewin/formparts.h"
#include "platform/schemebevellabel.h"

#include <QLineEdit>
#include <QRect>

namespace formfields {

QLineEdit* edit(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setFont(verdana());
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
    l->setFont(verdana());
    l->setEnabled(false);
    return l;
}

QString blackListStyle(const char* kind)
{
    // One arg call fills all three markers, so "QListWidget" also yields "QListWidget::item {
    // height: 13px; }"; a second arg would find no marker left.
    return QStringLiteral("%1 { background: black; color: yellow; border: none; }"
                          "%1::item { height: 13px; }"
                          "%1 QAbstractItemView { background: black; color: yellow; }")
        .arg(QLatin1String(kind));
}

} // namespace formfields
