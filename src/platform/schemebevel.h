#pragma once

#include "platform/schemepanel.h"

// A bevel frame (raised or lowered) with an optional caption drawn in the control's own font and
// text colour at its top left (the font sample of the defaults page sets font and colour).
class SchemeBevel : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeBevel(QWidget* parent = nullptr);

    BevelStyle style() const { return m_style; }
    void setStyle(BevelStyle style);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BevelStyle m_style = BevelStyle::Raised;
    QString m_caption;
};
