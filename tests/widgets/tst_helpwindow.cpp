// The help window: its title follows the page shown.

#include "widgets/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Writes a minimal HTML page to path. A null title leaves the head empty, so the page has no title
// element. Returns false when the file cannot be opened or nothing is written.
bool writePage(const QString& path, const QString& title)
{
    QFile file(path);
    const QString head = title.isNull() ? QString() : QStringLiteral("<title>%1</title>").arg(title);
    return file.open(QIODevice::WriteOnly)
        && file.write(QStringLiteral("<html><head>%1</head><body><p>Text</p></body></html>").arg(head).toUtf8()) > 0;
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    // The rows cover four cases: a contents page titled like the program, an ordinary page, an
    // untitled page, and a title that only begins with the program's title. That last title must
    // be shown whole rather than treated as already carrying the prefix.
    void titleNamesThePageOnce_data()
    {
        QTest::addColumn<QString>("pageTitle");   // null: the page has none
        QTest::addColumn<QString>("windowTitle");
        QTest::newRow("table of contents") << "Lumivo Help" << "Lumivo Help";
        QTest::newRow("a page") << "The slide show" << "Lumivo Help - The slide show";
        QTest::newRow("a page without a title") << QString() << "Lumivo Help";
        QTest::newRow("a title that starts like the program's") << "Lumivo Help for printing"
                                                                 << "Lumivo Help for printing";
    }

    void titleNamesThePageOnce()
    {
        QFETCH(QString, pageTitle);
        QFETCH(QString, windowTitle);
        QTemporaryDir help;
        QVERIFY(help.isValid());
        // The page is written under the contents file name that the window loads, so showContents
        // reads it from the temporary folder.
        QVERIFY(writePage(help.filePath(QLatin1String(HelpWindow::kContentsPage)), pageTitle));
        HelpWindow window(help.path());
        window.showContents();
        QCOMPARE(window.windowTitle(), windowTitle);
    }

    void titleFollowsLinksAndBack()
    {
        QTemporaryDir help;
        QVERIFY(help.isValid());
        QVERIFY(writePage(help.filePath(QLatin1String(HelpWindow::kContentsPage)), QStringLiteral("Lumivo Help")));
        QVERIFY(writePage(help.filePath(QStringLiteral("keys.html")), QStringLiteral("Keys")));
        HelpWindow window(help.path());
        window.showContents();
        // Following a link is imitated by setting the browser's source directly. Going backward
        // must then restore the earlier title, so the title has to track each page shown, not just
        // the first.
        window.browser()->setSource(QUrl::fromLocalFile(help.filePath(QStringLiteral("keys.html"))));
        QCOMPARE(window.windowTitle(), QStringLiteral("Lumivo Help - Keys"));
        window.browser()->backward();
        QCOMPARE(window.windowTitle(), QStringLiteral("Lumivo Help"));
    }

    void missingHelpSaysSoUnderTheProgramsTitle()
    {
        QTemporaryDir help;
        QVERIFY(help.isValid());
        // The help folder points at a path inside the temporary folder that does not exist. The
        // window must still carry the program's title and show a notice in the browser text.
        HelpWindow window(help.filePath(QStringLiteral("none")));
        window.showContents();
        QCOMPARE(window.windowTitle(), QStringLiteral("Lumivo Help"));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("Help is not available")));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
