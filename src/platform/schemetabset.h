#pragma once

#include "platform/schemecontrol.h"

#include <QStringList>

// A tab strip: the press of the left button on a tab selects it (before mouseUp's handlers run on
// the release); selectedIndexChanged is emitted for a user's selection only.
class SchemeTabSet : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeTabSet(QWidget* parent = nullptr);

    QStringList tabs() const { return m_tabs; }
    void setTabs(const QStringList& tabs);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index); // no signal
    int tabAt(QPoint pos) const;      // -1 when none
    QRect tabRect(int index) const;

Q_SIGNALS:
    void selectedIndexChanged(int index);

protected:
    void pressAction(Qt::MouseButton button, QPoint pos) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_tabs;
    int m_selected = -1;
};
