#pragma once

#include "platform/schemepanel.h"

// A bevelled label: text in a bevel (or none), aligned left, right or centred, optionally centred
// vertically; a disabled label is drawn inactive.
class SchemeBevelLabel : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeBevelLabel(QWidget* parent = nullptr);
    explicit SchemeBevelLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    BevelStyle bevel() const { return m_bevel; }
    void setBevel(BevelStyle style);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment horizontal); // Qt::AlignLeft, AlignRight or AlignHCenter
    bool isVerticallyCentered() const { return m_verticalCenter; }
    void setVerticallyCentered(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    BevelStyle m_bevel = BevelStyle::Lowered;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_verticalCenter = false;
};
