#pragma once

#include "platform/schemecontrol.h"

// A check box: the press of the left button toggles its state, clicked() follows on the release
// over it, so the handler reads the new state. setChecked() runs no handler.
class SchemeCheckBox : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeCheckBox(QWidget* parent = nullptr);
    explicit SchemeCheckBox(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

    QSize sizeHint() const override;

protected:
    void pressAction(Qt::MouseButton button, QPoint pos) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_checked = false;
};

// A radio button: the press of the left button checks it and unchecks the radio buttons beside it
// (same parent); clicked() on the release over it; setChecked() runs no handler.
class SchemeRadioButton : public SchemeControl
{
    Q_OBJECT
public:
    explicit SchemeRadioButton(QWidget* parent = nullptr);
    explicit SchemeRadioButton(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked); // unchecks the siblings when checked

    QSize sizeHint() const override;

protected:
    void pressAction(Qt::MouseButton button, QPoint pos) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_checked = false;
};
