#pragma once

#include "platform/schemecontrol.h"

// A number label: its caption centred on a dark sunken face (the forms give it a bold yellow font).
class SchemeNumberLabel : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeNumberLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor faceColor() const { return m_face; }
    void setFaceColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_face = Qt::black;
};
