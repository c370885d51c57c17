#pragma once

#include "platform/schemepanel.h"

// A group box: a caption over a bevelled frame; children are placed by the caller.
class SchemeGroupBox : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeGroupBox(QWidget* parent = nullptr);
    explicit SchemeGroupBox(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    BevelStyle bevel() const { return m_bevel; }
    void setBevel(BevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    BevelStyle m_bevel = BevelStyle::Raised;
};
