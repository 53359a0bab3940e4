/*
 * Checks the text rules of GenerateFileName and ShortNameGenerator with table-driven Qt tests.
 * Each _data slot fills a table, and Qt Test then runs the slot of the same base name once per
 * row. Rows hold inputs and the exact expected text, so a changed naming rule shows up as a named
 * row failing.
 */
#include "core/FileNames.h"
#include "edit/FixtureDocument.h"

#include <QtTest>

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by the _data suffix, so renaming one without the other leaves the
    // test without its rows.
    void fileName_data();
    void fileName();
    void shortName_data();
    void shortName();
};

void TestFileNames::fileName_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("spaces") << "Acme Lights"
                            << "Spot 575"
                            << "Mode 1"
                            << "Acme_Lights@Spot_575@Mode_1";
    // Every empty part gets its own fallback, so the result still has three parts joined by @.
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "manufacturer@name@00";
    QTest::newRow("case and other characters kept") << "L'Amp & Co"
                                                    << "Beam-2"
                                                    << "Ext."
                                                    << "L'Amp_&_Co@Beam-2@Ext.";
    // Both leading dots and each slash become one underscore apiece, while the later dots stay:
    // "../" gives "___", then "../x" gives ".._x".
    QTest::newRow("path in the manufacturer") << "../../x"
                                              << "Spot"
                                              << "1"
                                              << "___.._x@Spot@1";
    QTest::newRow("separators and reserved characters") << "a/b\\c"
                                                        << "d:e*f?g"
                                                        << "\"h<i>j|k"
                                                        << "a_b_c@d_e_f_g@_h_i_j_k";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc") << "n"
                                        << "m"
                                        << "a_b_c@n@m";
    // Only dots at the start of the whole file name are replaced; those opening the name or mode
    // follow an @ and are kept.
    QTest::newRow("dots alone") << ".."
                                << "."
                                << ".."
                                << "__@.@..";
    // A file name never starts with a dot: the console's list would not show it.
    QTest::newRow("hidden manufacturer") << ".hidden"
                                         << "Spot"
                                         << "1"
                                         << "_hidden@Spot@1";
}

void TestFileNames::fileName()
{
    // QFETCH looks columns up by variable name and type, so these must match the addColumn calls.
    QFETCH(QString, manufacturer);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(QString, fileName);
    QCOMPARE(GenerateFileName(manufacturer, name, mode), fileName);
    // Reached only when the comparison passed, so it catches a row whose expected text itself
    // contains a slash.
    QVERIFY(!GenerateFileName(manufacturer, name, mode).contains(u'/'));
}

void TestFileNames::shortName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortName");
    // Spaces go before the cut: "Spot575Profile" gives "Spot575P", whereas cutting first would
    // leave only "Spot575".
    QTest::newRow("spaces removed, eight kept") << "Spot 575 Profile"
                                                << "Spot575P";
    QTest::newRow("short") << "A B"
                           << "AB";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("exactly eight") << "ABCDEFGH"
                                   << "ABCDEFGH";
    QTest::newRow("only spaces") << "   "
                                 << "";
}

void TestFileNames::shortName()
{
    QFETCH(QString, text);
    QFETCH(QString, shortName);
    QCOMPARE(ShortNameGenerator(text), shortName);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
