// The desktop entry that puts the program in the desktop's menus. The
// program opens no files named on its command line, so the entry must not
// offer it for picture files ("Open with Lumivo" would start it on the
// last pictures instead).

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

// The keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (group == QLatin1String("[Desktop Entry]") && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void offersTheProgramForNoFiles()
    {
        // The source tree's data folder, beside the tests' folder.
        const QString path =
            QDir::cleanPath(qEnvironmentVariable("LUMIVO_TEST_DATA") + QStringLiteral("/../../data/lumivo.desktop"));
        const QMap<QString, QString> entry = desktopEntry(path);
        QVERIFY2(!entry.isEmpty(), qPrintable(path));
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Lumivo"));
        const QString exec = entry.value(QStringLiteral("Exec"));
        QCOMPARE(exec.section(QLatin1Char(' '), 0, 0), QStringLiteral("lumivo"));
        // No file or address is handed to the program ...
        for (const char* code : {"%f", "%F", "%u", "%U"})
            QVERIFY2(!exec.contains(QLatin1String(code)), qPrintable(exec));
        // ... so it claims no types of file either.
        QVERIFY2(!entry.contains(QStringLiteral("MimeType")), qPrintable(entry.value(QStringLiteral("MimeType"))));
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
