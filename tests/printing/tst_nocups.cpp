// The print window on a machine without a printing system: this program
// points CUPS at a scheduler that does not exist before anything asks it.

#include "PrintHarness.h"

#include "printing/frmPrint.h"
#include "widgets/ImageView.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

class NoCupsTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowSaysThereIsNoPrinterAndStaysUsable()
    {
        // No printers are listed because main points CUPS_SERVER at a socket that does not exist.
        QVERIFY(PrinterChoice::installedPrinters().isEmpty());
        PrintHarness h;
        QVERIFY(h.printers.current().isEmpty());
        const QString picture = h.flatPicture(QStringLiteral("a.jpg"), QSize(60, 40), Qt::red);
        frmPrint window(h.state, *h.settings, h.paths, h.messages, h.printers);
        window.show();
        // With no printers the box stays empty and shows the no-printer text as its placeholder.
        QCOMPARE(window.PrinterList->count(), 0);
        QCOMPARE(window.PrinterList->placeholderText(), QString::fromLatin1(frmPrint::kNoPrinterText));

        window.SelectListEntry(picture);
        window.PutPicture(1);
        QCOMPARE(window.activeView(1)->SizePic(), QSize(60, 40));
        // Printing reports a single message: the error prefix followed by the no-printer text.
        window.PrintNow->click();
        QCOMPARE(h.messages.texts(),
                 QStringList(QString::fromLatin1(frmPrint::kErrorPrefix) + QString::fromLatin1(frmPrint::kNoPrinterText)));
        // Leaving the empty printer box must not close the window, and Done still accepts it.
        window.PrinterListLeft();
        QVERIFY(window.isVisible());
        window.Done->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
};

int main(int argc, char* argv[])
{
    // Set before QApplication exists so nothing asks the real scheduler first; this is why the
    // file has its own main instead of QTEST_MAIN.
    qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/lumivo-cups.sock"));
    QApplication app(argc, argv);
    NoCupsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nocups.moc"
