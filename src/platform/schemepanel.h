/*
 * Declares the bevel styles that the scheme controls and the shared drawing code use, and a panel
 * that combines two of them around a caption. The panel handles no mouse input of its own and
 * inherits the signals of SchemeControl.
 */
#pragma once

#include "platform/schemecontrol.h"

enum class BevelStyle
{
    None,
    Raised,
    Lowered
};

// A scheme panel: face gradient, outer and inner bevel, optional caption.
class SchemePanel : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemePanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment captionAlignment() const { return m_alignment; }
    // Vertical centring is added when painting, so a horizontal flag is enough.
    void setCaptionAlignment(Qt::Alignment alignment);
    BevelStyle bevelOuter() const { return m_outer; }
    void setBevelOuter(BevelStyle style);
    BevelStyle bevelInner() const { return m_inner; }
    void setBevelInner(BevelStyle style);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    BevelStyle m_outer = BevelStyle::Raised;
    BevelStyle m_inner = BevelStyle::None;
};
