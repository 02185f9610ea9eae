/*
 * Checks ButtonSetupTable, which reads the Buttons section of an IniFile into editable
 * ButtonSetupRow entries, validates them with check() and writes them back with write(). init
 * opens a fresh LMV.INI path in a new temporary folder. writeRaw and readRaw set and inspect the
 * file's bytes directly, so tests see exactly what write() leaves behind. read() takes only the
 * IniFile and returns rows: missing or bad fields fall back to defaults, and a zero or bad count
 * gives no rows. A row holds resolution and quality as text, so check() is where a bad number
 * becomes a message naming its button. write() replaces the whole section, or, when it refuses,
 * leaves the file as it was.
 */
#include "core/settings/ButtonSetupTable.h"
#include "core/settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Section Buttons of LMV.INI as the button-bar setup reads and rewrites it.
class TestButtonSetupTable : public QObject {
    Q_OBJECT

private slots:
    void init();

    void noDefinitionsGiveNoRows_data();
    void noDefinitionsGiveNoRows();
    void readsFieldsWithDefaults_data();
    void readsFieldsWithDefaults();
    void writeReplacesSectionWholeInOrder();
    void writeKeepsOtherSections();
    void roundTrip();
    void check_data();
    void check();
    void unwritableFileIsReported();
    void rowsNeedNameAndFullFolder_data();
    void rowsNeedNameAndFullFolder();
    void refusedWriteLeavesFileAsItWas();

private:
    void writeRaw(const QByteArray& text) const;
    QByteArray readRaw() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept across tests and reopened on a new path by each init.
    IniFile m_ini;
};

void TestButtonSetupTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each test gets its own LMV.INI path under the new folder; the "no file" row of
    // noDefinitionsGiveNoRows writes nothing there.
    m_ini.OpenIni(m_dir->filePath(QStringLiteral("LMV.INI")));
}

void TestButtonSetupTable::writeRaw(const QByteArray& text) const
{
    QFile file(m_ini.fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written unchanged, so tests control the line ends exactly.
    file.write(text);
}

QByteArray TestButtonSetupTable::readRaw() const
{
    QFile file(m_ini.fileName());
    // A file that cannot be opened reads as an empty byte array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestButtonSetupTable::noDefinitionsGiveNoRows_data()
{
    QTest::addColumn<QByteArray>("file");
    // This empty row writes no file, because noDefinitionsGiveNoRows skips writeRaw for empty
    // content.
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("no section") << QByteArray("[Other]\nNumButtons=2\n");
    QTest::newRow("empty NumButtons") << QByteArray("[Buttons]\nNumButtons=\nButtonName1=A\n");
    // A count of zero, a word or a negative number gives no rows and no error, unlike
    // ButtonBarConfig, which reports a bad NumButtons.
    QTest::newRow("NumButtons 0") << QByteArray("[Buttons]\nNumButtons=0\nButtonName1=A\n");
    QTest::newRow("NumButtons not a number") << QByteArray("[Buttons]\nNumButtons=two\nButtonName1=A\n");
    QTest::newRow("NumButtons negative") << QByteArray("[Buttons]\nNumButtons=-1\n");
}

void TestButtonSetupTable::noDefinitionsGiveNoRows()
{
    QFETCH(QByteArray, file);
    if (!file.isEmpty())
        writeRaw(file);
    QVERIFY(ButtonSetupTable::read(m_ini).isEmpty());
}

void TestButtonSetupTable::readsFieldsWithDefaults_data()
{
    QTest::addColumn<QByteArray>("keys");   // keys of button 1 besides its name
    QTest::addColumn<bool>("sendList");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("quality");

    QTest::newRow("all given") << QByteArray("SendList1=1\nResolution1=640\nQuality1=80\n") << true
                               << "640" << "80";
    // Defaults for a missing or empty field: send list off, resolution "0", quality "100".
    QTest::newRow("all missing") << QByteArray() << false << "0" << "100";
    QTest::newRow("all empty") << QByteArray("SendList1=\nResolution1=\nQuality1=\n") << false << "0" << "100";
    // Out-of-range qualities move to the nearest end: 150 and 101 read as "100" and -5 as "0",
    // while a word reads as "100".
    QTest::newRow("quality above 100") << QByteArray("Quality1=150\n") << false << "0" << "100";
    QTest::newRow("quality 101") << QByteArray("Quality1=101\n") << false << "0" << "100";
    QTest::newRow("quality 100") << QByteArray("Quality1=100\n") << false << "0" << "100";
    QTest::newRow("quality 0") << QByteArray("Quality1=0\n") << false << "0" << "0";
    QTest::newRow("quality negative") << QByteArray("Quality1=-5\n") << false << "0" << "0";
    QTest::newRow("quality not a number") << QByteArray("Quality1=good\n") << false << "0" << "100";
    // A resolution that is not a number reads as "0".
    QTest::newRow("resolution not a number") << QByteArray("Resolution1=big\n") << false << "0" << "100";
    QTest::newRow("send list 0") << QByteArray("SendList1=0\n") << false << "0" << "100";
    // Only 1 turns the send list on; 2 reads as off.
    QTest::newRow("send list 2") << QByteArray("SendList1=2\n") << false << "0" << "100";
}

void TestButtonSetupTable::readsFieldsWithDefaults()
{
    QFETCH(QByteArray, keys);
    // Every row has the same name, folder and type for button 1; the row's extra keys follow them.
    writeRaw("[Buttons]\nNumButtons=1\nButtonName1=Holiday\nButtonPath1=/pics/out\nButtonType1=Email\n" + keys);
    const QList<ButtonSetupRow> rows = ButtonSetupTable::read(m_ini);
    QCOMPARE(rows.size(), 1);
    const ButtonSetupRow& row = rows.first();
    QCOMPARE(row.name, QStringLiteral("Holiday"));
    QCOMPARE(row.path, QStringLiteral("/pics/out"));
    QCOMPARE(row.type, QStringLiteral("Email"));
    QTEST(row.sendList, "sendList");
    QTEST(row.resolution, "resolution");
    QTEST(row.quality, "quality");
}

void TestButtonSetupTable::writeReplacesSectionWholeInOrder()
{
    // Stale keys of a longer list, and keys in another order, disappear.
    writeRaw("[Buttons]\nQuality1=5\nNumButtons=3\nButtonName3=Old\nButtonName1=X\n");
    const QList<ButtonSetupRow> rows{
        {QStringLiteral("Web"), QStringLiteral("/out/web"), QStringLiteral("Web"), false, QStringLiteral("0"),
         QStringLiteral("100")},
        {QStringLiteral("Mail"), QStringLiteral("/out/mail"), QStringLiteral("Email"), true,
         QStringLiteral(" 400 "), QString()},
    };
    QString error;
    // On success write() returns true and leaves error empty.
    QVERIFY(ButtonSetupTable::write(m_ini, rows, error));
    QVERIFY(error.isEmpty());
    // The section is rewritten with CRLF line ends: NumButtons first, then six keys per button
    // numbered from 1. " 400 " is written trimmed as 400, and an empty quality is written as an
    // empty value.
    QCOMPARE(readRaw(), QByteArray("[Buttons]\r\nNumButtons=2\r\n"
                                   "ButtonName1=Web\r\nButtonPath1=/out/web\r\nButtonType1=Web\r\n"
                                   "SendList1=0\r\nResolution1=0\r\nQuality1=100\r\n"
                                   "ButtonName2=Mail\r\nButtonPath2=/out/mail\r\nButtonType2=Email\r\n"
                                   "SendList2=1\r\nResolution2=400\r\nQuality2=\r\n"));
}

void TestButtonSetupTable::writeKeepsOtherSections()
{
    writeRaw("[Before]\nA=1\n\n[Buttons]\nNumButtons=1\nButtonName1=Gone\n\n[After]\nB=2\n");
    QString error;
    // Writing no rows keeps the Before and After sections and leaves Buttons with NumButtons=0 and
    // no button keys.
    QVERIFY(ButtonSetupTable::write(m_ini, {}, error));
    QCOMPARE(m_ini.GetIni(QStringLiteral("Before"), QStringLiteral("A")), QStringLiteral("1"));
    QCOMPARE(m_ini.GetIni(QStringLiteral("After"), QStringLiteral("B")), QStringLiteral("2"));
    QCOMPARE(m_ini.GetIni(QStringLiteral("Buttons"), QStringLiteral("NumButtons")), QStringLiteral("0"));
    QVERIFY(m_ini.GetIni(QStringLiteral("Buttons"), QStringLiteral("ButtonName1")).isEmpty());
}

void TestButtonSetupTable::roundTrip()
{
    // write() stores rows that check() would refuse, such as the nameless second row and the
    // lower-case type, and read() gives every field back unchanged.
    const QList<ButtonSetupRow> rows{
        {QStringLiteral("Copy to stick"), QStringLiteral("/media/stick"), QStringLiteral("Copy"), true,
         QStringLiteral("0"), QStringLiteral("90")},
        {QString(), QString(), QString(), false, QStringLiteral("0"), QStringLiteral("100")},
        {QStringLiteral("Odd"), QStringLiteral("/x"), QStringLiteral("email"), false, QStringLiteral("320"),
         QStringLiteral("0")},
    };
    QString error;
    QVERIFY(ButtonSetupTable::write(m_ini, rows, error));
    QCOMPARE(ButtonSetupTable::read(m_ini), rows);
}

void TestButtonSetupTable::check_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("message");   // empty: accepted

    // Empty fields and zeros are accepted; 32767 for resolution and 100 for quality are the
    // highest accepted values.
    QTest::newRow("plain") << "640" << "90" << QString();
    QTest::newRow("empty fields") << "" << "" << QString();
    QTest::newRow("zero resolution uses the e-mail size") << "0" << "0" << QString();
    QTest::newRow("limits") << "32767" << "100" << QString();
    // The message names the failing field, the row's number counted from 1 and its name, and
    // quotes the rejected text; resolution messages add the note about 0.
    QTest::newRow("resolution word") << "big" << "90"
        << "Resolution of button 2 (\"Mail\") must be a whole number from 0 to 32767; \"big\" is not. "
           "(0 uses the Default Email Size.)";
    QTest::newRow("resolution negative") << "-1" << "90"
        << "Resolution of button 2 (\"Mail\") must be a whole number from 0 to 32767; \"-1\" is not. "
           "(0 uses the Default Email Size.)";
    QTest::newRow("resolution fraction") << "12.5" << "90"
        << "Resolution of button 2 (\"Mail\") must be a whole number from 0 to 32767; \"12.5\" is not. "
           "(0 uses the Default Email Size.)";
    QTest::newRow("resolution too big") << "40000" << "90"
        << "Resolution of button 2 (\"Mail\") must be a whole number from 0 to 32767; \"40000\" is not. "
           "(0 uses the Default Email Size.)";
    // check() refuses quality 101, though read() would take it as 100.
    QTest::newRow("quality 101") << "640" << "101"
        << "Quality of button 2 (\"Mail\") must be a whole number from 0 to 100; \"101\" is not.";
    QTest::newRow("quality negative") << "640" << "-5"
        << "Quality of button 2 (\"Mail\") must be a whole number from 0 to 100; \"-5\" is not.";
}

void TestButtonSetupTable::check()
{
    QFETCH(QString, resolution);
    QFETCH(QString, quality);
    // Row 1 is valid, so any message comes from row 2, which the messages call button 2.
    const QList<ButtonSetupRow> rows{
        {QStringLiteral("Web"), QStringLiteral("/w"), QStringLiteral("Web"), false, QStringLiteral("0"),
         QStringLiteral("100")},
        {QStringLiteral("Mail"), QStringLiteral("/m"), QStringLiteral("Email"), false, resolution, quality},
    };
    QTEST(ButtonSetupTable::check(rows), "message");
}

void TestButtonSetupTable::unwritableFileIsReported()
{
    // The folders in this path do not exist, so write() cannot create the file.
    IniFile ini(m_dir->filePath(QStringLiteral("missing/folder/LMV.INI")));
    QString error;
    QVERIFY(!ButtonSetupTable::write(ini, {ButtonSetupRow{}}, error));
    // The error names the file it could not write.
    QVERIFY2(error.contains(QStringLiteral("LMV.INI")), qPrintable(error));
}

void TestButtonSetupTable::rowsNeedNameAndFullFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");   // empty: accepted

    QTest::newRow("complete") << "Mail" << "/m" << "Email" << QString();
    // An Email Hi-Res row is accepted without a folder, but the Copy and Move rows below are not.
    QTest::newRow("hi-res needs no folder") << "Hi" << "" << "Email Hi-Res" << QString();
    // A name of a single space counts as no name.
    QTest::newRow("no name") << " " << "/m" << "Copy"
        << "Button 2 has no name. Please type its name or delete the row.";
    QTest::newRow("new empty row") << "" << "" << "" << "Button 2 has no name. Please type its name or delete the row.";
    QTest::newRow("no folder") << "Mail" << "" << "Copy"
        << "Button 2 (\"Mail\") has no folder. Please choose its folder with the Path button or delete the row.";
    // A folder must be a full path; a relative path or a ~ shorthand is refused, with the folder
    // quoted.
    QTest::newRow("relative folder") << "Mail" << "relative/out" << "Copy"
        << "The folder \"relative/out\" of button 2 (\"Mail\") is not a full path. Please choose the folder "
           "with the Path button.";
    QTest::newRow("home shorthand") << "Mail" << "~/x" << "Move"
        << "The folder \"~/x\" of button 2 (\"Mail\") is not a full path. Please choose the folder with the "
           "Path button.";
}

void TestButtonSetupTable::rowsNeedNameAndFullFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, type);
    const QList<ButtonSetupRow> rows{
        {QStringLiteral("Web"), QStringLiteral("/w"), QStringLiteral("Web"), false, QStringLiteral("0"),
         QStringLiteral("100")},
        {name, path, type, false, QStringLiteral("0"), QStringLiteral("100")},
    };
    QTEST(ButtonSetupTable::check(rows), "message");
}

void TestButtonSetupTable::refusedWriteLeavesFileAsItWas()
{
    // A line break in the folder of button 2 cannot be kept in the file.
    const QByteArray before = "[Buttons]\r\nNumButtons=1\r\nButtonName1=Old\r\n\r\n[Other]\r\nX=1\r\n";
    writeRaw(before);
    const QList<ButtonSetupRow> rows{
        {QStringLiteral("Web"), QStringLiteral("/w"), QStringLiteral("Web"), false, QStringLiteral("0"),
         QStringLiteral("100")},
        {QStringLiteral("Mail"), QStringLiteral("/m\nx"), QStringLiteral("Email"), false, QStringLiteral("0"),
         QStringLiteral("100")},
    };
    QString error;
    // write() refuses the rows and names button 2 in the error.
    QVERIFY(!ButtonSetupTable::write(m_ini, rows, error));
    QVERIFY2(error.contains(QStringLiteral("button 2")), qPrintable(error));
    // The file keeps its old bytes exactly.
    QCOMPARE(readRaw(), before);
    // No other file, hidden or not, is left in the folder beside LMV.INI.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LMV.INI")});
}

QTEST_GUILESS_MAIN(TestButtonSetupTable)
#include "tst_buttonsetuptable.moc"
