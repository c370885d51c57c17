#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list of the installed font families, sorted ignoring case.
// setFontName: a name equal to the one shown does nothing; another name selects the first listed
// family of that name ignoring case and then emits changed(); a name no listed family has leaves no
// selection (fontName() empty) and also emits changed(). A pick by the user emits changed() too.
class FontList final : public QComboBox
{
    Q_OBJECT
public:
    explicit FontList(QWidget* parent = nullptr);

    // Replaces the installed families, e.g. by a fixed list in tests; sorts them.
    void setFamilies(const QStringList& families);
    QStringList families() const;

    QString fontName() const;
    void setFontName(const QString& name);

Q_SIGNALS:
    void changed();
};
