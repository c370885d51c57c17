/*
 * Shows font families in a combo box and reports changes of choice through changed(). The combo
 * box's items and current index are the only state.
 */
#include "platform/fontlist.h"

#include <QFontDatabase>
#include <algorithm>

FontList::FontList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFamilies(QFontDatabase::families());
    setCurrentIndex(-1);
    // activated comes only from the user's picks, so setting the index in code does not emit
    // changed().
    connect(this, &QComboBox::activated, this, [this](int) { Q_EMIT changed(); });
}

void FontList::setFamilies(const QStringList& families)
{
    QStringList sorted = families;
    sorted.removeDuplicates();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Read before clear() drops the selection; if the new list lacks the name, findText gives -1
    // and nothing is selected.
    const QString shown = fontName();
    clear();
    addItems(sorted);
    setCurrentIndex(findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QStringList FontList::families() const
{
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i)
        result << itemText(i);
    return result;
}

QString FontList::fontName() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}

void FontList::setFontName(const QString& name)
{
    // The comparison is exact: "arial" while "Arial" is shown goes on, selects the same entry and
    // still emits changed().
    if (name == fontName())
        return;
    int index = -1;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    setCurrentIndex(index);
    Q_EMIT changed();
}
