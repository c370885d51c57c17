/*
 * Checks FontList, a combo box of font names: how it orders the families, how it matches a name
 * set by the program, and when it emits changed. Most of this is one table of cases run by
 * settingNames(), which sets a first name, starts counting, sets a second name and compares the
 * result. The last test tells a pick by the user from an index set in code.
 */
#include "platform/fontlist.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QtTest>

class TestFontList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsInstalledFamiliesSorted();
    void settingNames_data();
    void settingNames();
    void userPickRunsChangeHandler();
};

void TestFontList::listsInstalledFamiliesSorted()
{
    FontList list;
    const QStringList listed = list.families();
    const QStringList installed = QFontDatabase::families();
    QVERIFY(!installed.isEmpty());
    // The set drops repeated names, so each installed family must be listed just once.
    QCOMPARE(listed.size(), QSet<QString>(installed.cbegin(), installed.cend()).size());
    // Names that differ only in case compare as 0 and may stand in either order.
    for (int i = 1; i < listed.size(); ++i)
        QVERIFY2(listed.at(i - 1).compare(listed.at(i), Qt::CaseInsensitive) <= 0, qPrintable(listed.at(i)));
    QVERIFY(list.fontName().isEmpty());
}

void TestFontList::settingNames_data()
{
    QTest::addColumn<QString>("shown");    // the name shown before
    QTest::addColumn<QString>("name");     // the name set
    QTest::addColumn<QString>("expected"); // the name shown after
    QTest::addColumn<int>("changes");      // how often the change handler ran
    QTest::newRow("selects") << ""
                             << "Verdana"
                             << "Verdana" << 1;
    QTest::newRow("ignores case, shows the list's spelling") << ""
                                                             << "verdana"
                                                             << "Verdana" << 1;
    // The name set is compared with the shown one exactly, so VERDANA over Verdana counts as a
    // change even though the same entry is selected again.
    QTest::newRow("case differs from the shown name") << "Verdana"
                                                      << "VERDANA"
                                                      << "Verdana" << 1;
    QTest::newRow("same name does nothing") << "Verdana"
                                            << "Verdana"
                                            << "Verdana" << 0;
    QTest::newRow("unknown leaves no selection") << "Verdana"
                                                 << "No Such Font"
                                                 << "" << 1;
    QTest::newRow("empty clears") << "Tahoma"
                                  << ""
                                  << "" << 1;
    QTest::newRow("empty while none shown does nothing") << ""
                                                         << ""
                                                         << "" << 0;
}

void TestFontList::settingNames()
{
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(int, changes);
    FontList list;
    // Given unsorted and with two spellings of one name: sorting ignores case, yet both spellings
    // stay in the list.
    list.setFamilies(
        {QStringLiteral("Verdana"), QStringLiteral("Arial"), QStringLiteral("tahoma"), QStringLiteral("Tahoma")});
    QCOMPARE(list.families(), (QStringList{QStringLiteral("Arial"), QStringLiteral("tahoma"), QStringLiteral("Tahoma"),
                                           QStringLiteral("Verdana")}));
    list.setFontName(shown);
    // Attached after the first setFontName(), so the change to the starting name is not counted.
    QSignalSpy changed(&list, &FontList::changed);
    // The dash is no expected name. The handler replaces it with what it reads from the list,
    // which shows that the new name is already in place when changed is emitted.
    QString seenByHandler = QStringLiteral("-");
    connect(&list, &FontList::changed, this, [&] { seenByHandler = list.fontName(); });
    list.setFontName(name);
    QCOMPARE(list.fontName(), expected);
    QCOMPARE(list.currentText(), expected);
    QCOMPARE(changed.count(), changes);
    if (changes)
        QCOMPARE(seenByHandler, expected);
}

void TestFontList::userPickRunsChangeHandler()
{
    FontList list;
    list.setFamilies({QStringLiteral("Arial"), QStringLiteral("Verdana")});
    QSignalSpy changed(&list, &FontList::changed);
    list.setCurrentIndex(1); // the program setting the index is not a pick
    QCOMPARE(changed.count(), 0);
    // QComboBox emits activated when the user chooses an entry, so emitting it here plays the
    // pick.
    Q_EMIT list.activated(0);
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestFontList)
#include "test_fontlist.moc"
