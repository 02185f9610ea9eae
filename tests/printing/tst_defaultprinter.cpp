/*
 * Checks PrinterChoice::MakeDefaultPrinter against a running CUPS scheduler with the PDF and PDF2
 * queues, skipping without them. After each choice lpstat, Qt's default printer name and current()
 * must agree, and a refused name must leave the default as it was.
 */
#include "PrintHarness.h"

#include "printing/DefaultPrinter.h"

#include <QPrinterInfo>

class DefaultPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void choosingAPrinterMakesItTheDefault()
    {
        REQUIRE_CUPS();
        PrinterChoice choice;
        // PDF2 first, then PDF, so each step moves the default away from the previous one.
        for (const QString& name : {CupsTesting::kPdf2, CupsTesting::kPdf}) {
            QVERIFY(choice.MakeDefaultPrinter(name));
            QCOMPARE(CupsTesting::reportedDefault(), name);
            QCOMPARE(QPrinterInfo::defaultPrinterName(), name);
            QCOMPARE(choice.current(), name);
        }
        // Choosing the current printer again stores it again.
        QVERIFY(choice.MakeDefaultPrinter(CupsTesting::kPdf));
        QCOMPARE(CupsTesting::reportedDefault(), CupsTesting::kPdf);
    }

    void unknownOrEmptyNamesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("not installed") << QStringLiteral("NoSuchPrinter");
        // Matching is case-sensitive: pdf2 is refused although PDF2 is installed.
        QTest::newRow("other case") << QStringLiteral("pdf2");
    }
    void unknownOrEmptyNamesChangeNothing()
    {
        REQUIRE_CUPS();
        QFETCH(QString, name);
        PrinterChoice choice;
        QVERIFY(choice.MakeDefaultPrinter(CupsTesting::kPdf2));
        QVERIFY(!choice.MakeDefaultPrinter(name));
        QCOMPARE(choice.current(), CupsTesting::kPdf2);
        QCOMPARE(CupsTesting::reportedDefault(), CupsTesting::kPdf2);
    }

    void currentPrinterStartsAsTheSystemDefault()
    {
        REQUIRE_CUPS();
        QVERIFY(PrinterChoice().MakeDefaultPrinter(CupsTesting::kPdf2));
        // A new PrinterChoice starts from the system default that the previous instance set.
        QCOMPARE(PrinterChoice().current(), CupsTesting::kPdf2);
        QVERIFY(PrinterChoice::installedPrinters().contains(CupsTesting::kPdf));
    }
};

QTEST_MAIN(DefaultPrinterTest)
#include "tst_defaultprinter.moc"
