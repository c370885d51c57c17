#pragma once
// Drives the real font dialog (Dialogs::instance() without a scripted double) as a user would: its
// fields are found by their names and set one by one, then OK is pressed.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What the user does in the font dialog, field by field; empty or 0 leaves a field alone.
struct FontDialogInput
{
    explicit FontDialogInput(const QString& family = QString(), const QString& style = QString(), int size = 0,
                             bool underline = false)
        : family(family), style(style), size(size), underline(underline)
    {
    }
    QString family;
    QString style;
    int size;
    bool underline;
};
Q_DECLARE_METATYPE(FontDialogInput)

namespace fontdialoginput {

template <typename T> T* field(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("the font dialog has no field %1").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    return found;
}

inline void pick(QWidget* dialog, const char* name, const QString& item)
{
    auto* list = field<QListView>(dialog, name);
    if (!list)
        return;
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, item, 1, Qt::MatchFixedString);
    QVERIFY2(!found.isEmpty(), qPrintable(item));
    list->setCurrentIndex(found.constFirst());
}

inline void fill(QWidget* dialog, const FontDialogInput& input)
{
    if (!input.family.isEmpty())
        pick(dialog, "listFamily", input.family);
    if (!input.style.isEmpty())
        pick(dialog, "listStyle", input.style);
    if (input.size > 0) {
        if (auto* size = field<QLineEdit>(dialog, "eSize")) {
            size->selectAll();
            QTest::keyClicks(size, QString::number(input.size));
        }
    }
    if (input.underline) {
        if (auto* underline = field<QCheckBox>(dialog, "cbUnderline"))
            underline->click();
    }
}

} // namespace fontdialoginput

// Fills the font dialog that opens next, then presses OK (or closes it when a field could not be set).
inline void answerFontDialog(QObject* context, const FontDialogInput& input)
{
    QTimer::singleShot(0, context, [input] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        fontdialoginput::fill(dialog, input);
        auto* ok = QTest::currentTestFailed() ? nullptr : fontdialoginput::field<QPushButton>(dialog, "bOK");
        if (ok)
            ok->click();
        else
            dialog->close();
    });
}
