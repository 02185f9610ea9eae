/*
 * Checks IniFile, the reader and writer of the program's INI settings file, against a fresh
 * temporary folder for each test function. Each test seeds the file byte for byte with writeRaw.
 * It then drives IniFile through OpenIni, GetIni, PutIni, DeleteSection or read(), and compares
 * the exact bytes on disk with readRaw. Together the rows pin down these rules: lookups ignore
 * letter case, the first match wins, rewrites use CRLF line ends, and untouched lines keep their
 * order. Refused or failed writes leave the file as it was.
 */
#include "core/AppPaths.h"
#include "core/settings/IniFile.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

// LMV.INI: plain key=value lines under [section] headers.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingFileReadsEmpty();
    void firstPutCreatesFile();
    void read_data();
    void read();
    void oneReadServesEveryLookup();
    void putKeepsOtherSectionsAndOrder_data();
    void putKeepsOtherSectionsAndOrder();
    void putValueRoundTrip_data();
    void putValueRoundTrip();
    void deleteSection();
    void encodings_data();
    void encodings();
    void refusedArgumentsChangeNothing_data();
    void refusedArgumentsChangeNothing();
    void unwritableFolderChangesNothing();

private:
    void writeRaw(const QByteArray& bytes);
    QByteArray readRaw() const;

    // Replaced in init before every test function. Destroying the previous QTemporaryDir removes
    // its folder, so no test sees another test's file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the INI file inside m_dir. The file exists only after writeRaw or after a successful
    // write through IniFile.
    QString m_file;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The file name comes from AppPaths rather than being spelled out here.
    m_file = AppPaths::underFolder(m_dir->path()).iniFile();
}

// Writes the bytes exactly as given, with no line-end translation, so tests can feed LF, CRLF, a
// byte order mark or non-UTF-8 bytes. A failed open records the failure and returns from this
// helper only; the calling test goes on.
void TestIniFile::writeRaw(const QByteArray& bytes)
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as an empty array, the same as an empty file.
QByteArray TestIniFile::readRaw() const
{
    QFile file(m_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// OpenIni on a path that does not exist yields no values. Deleting a section there succeeds
// without creating the file.
void TestIniFile::missingFileReadsEmpty()
{
    IniFile ini;
    ini.OpenIni(m_file);
    QCOMPARE(ini.GetIni("Buttons", "NumButtons"), QString());
    QVERIFY(ini.DeleteSection("Buttons"));
    QVERIFY(!QFile::exists(m_file));
}

void TestIniFile::firstPutCreatesFile()
{
    IniFile ini(m_file);
    // Argument order: key, value, section.
    QVERIFY(ini.PutIni("NumButtons", "3", "Buttons"));
    // The first PutIni creates the file with the section header and the key on CRLF lines.
    QCOMPARE(readRaw(), QByteArray("[Buttons]\r\nNumButtons=3\r\n"));
    QCOMPARE(ini.GetIni("Buttons", "NumButtons"), QStringLiteral("3"));
    // A new IniFile with other letter case reads the value back from disk, so the match ignores
    // case.
    QCOMPARE(IniFile(m_file).GetIni("buttons", "NUMBUTTONS"), QStringLiteral("3"));
}

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One file serves most rows. Lines before the first header, a line starting with = and a line
    // of non-text bytes are all ignored. A duplicate key answers with its first value. The second
    // [Buttons] section is never read, and the LF-only lines after [ Other ] show both line ends
    // are accepted in one file.
    const QByteArray file = "garbage without equals\r\n"
                            "=no key\r\n"
                            "[Buttons]\r\n"
                            "NumButtons=3\r\n"
                            "  Name1  =  My Pictures  \r\n"
                            "Path1=C:\\Pics\\New; old=yes\r\n"
                            "; comment=not a key\r\n"
                            "\x01\x02\xff binary line\r\n"
                            "Empty1=\r\n"
                            "Type1=Copy\r\n"
                            "Type1=Move\r\n"
                            "[ Other ]\n"
                            "NumButtons=9\n"
                            "[Buttons]\n"
                            "Late=1\n";
    QTest::newRow("plain") << file << "Buttons" << "NumButtons" << "3";
    QTest::newRow("case of section and key") << file << "bUTTONS" << "numbuttons" << "3";
    QTest::newRow("blanks around key and value") << file << "Buttons" << "Name1" << "My Pictures";
    // Everything after the first = is the value, so a later = or ; stays in it.
    QTest::newRow("raw value with = ; and \\") << file << "Buttons" << "Path1" << "C:\\Pics\\New; old=yes";
    QTest::newRow("empty value") << file << "Buttons" << "Empty1" << "";
    QTest::newRow("first of two keys") << file << "Buttons" << "Type1" << "Copy";
    QTest::newRow("blanks in header") << file << "Other" << "NumButtons" << "9";
    // A line starting with ; is a comment, so its text before = is no key.
    QTest::newRow("comment is no key") << file << "Buttons" << "; comment" << "";
    QTest::newRow("missing key") << file << "Buttons" << "Name2" << "";
    QTest::newRow("missing section") << file << "Nothing" << "NumButtons" << "";
    QTest::newRow("only first of two sections") << file << "Buttons" << "Late" << "";
    // An empty section name does not reach the lines above the first header.
    QTest::newRow("lines before any section") << file << "" << "garbage without equals" << "";
    QTest::newRow("empty file") << QByteArray() << "Buttons" << "NumButtons" << "";
    // A header without its closing ] still opens the section.
    QTest::newRow("header without ]") << QByteArray("[Buttons\nNumButtons=4\n") << "Buttons" << "NumButtons" << "4";
    QTest::newRow("no line end at the end") << QByteArray("[Buttons]\nNumButtons=5") << "Buttons" << "NumButtons" << "5";
}

void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeRaw(content);
    // A new IniFile for each row, so each lookup reads the file just written.
    QCOMPARE(IniFile(m_file).GetIni(section, key), expected);
}

void TestIniFile::oneReadServesEveryLookup()
{
    // Many buttons behind a large unrelated section: one read, then lookups
    // in memory, whatever happens to the file meanwhile.
    QByteArray content = "[Filler]\n";
    for (int i = 0; i < 2000; ++i)
        content += "Line" + QByteArray::number(i) + "=" + QByteArray(40, 'x') + "\n";
    content += "[Buttons]\nNumButtons=40\n";
    for (int k = 1; k <= 40; ++k)
        content += "ButtonName" + QByteArray::number(k) + "=B" + QByteArray::number(k) + "\n";
    writeRaw(content);

    // read() loads the whole file once into an IniDocument. Removing the file right after proves
    // the lookups below answer from memory. About 2000 filler lines come before [Buttons], and
    // Line1999 is still found, so the document holds every section, not only the one looked for.
    const IniDocument document = IniFile(m_file).read();
    QVERIFY(QFile::remove(m_file));
    QCOMPARE(document.value("buttons", "NUMBUTTONS"), QStringLiteral("40"));
    for (int k = 1; k <= 40; ++k)
        QCOMPARE(document.value("Buttons", "ButtonName" + QString::number(k)), "B" + QString::number(k));
    QCOMPARE(document.value("Filler", "Line1999"), QString(40, 'x'));
    // Line1 lives in [Filler], so it is not found under [Buttons].
    QCOMPARE(document.value("Buttons", "Line1"), QString());
}

void TestIniFile::putKeepsOtherSectionsAndOrder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("expected");

    // The input uses LF ends, yet every expected result has CRLF throughout. So any PutIni
    // rewrites the whole file, keeping the comment, the blank line and the order of sections and
    // keys. Key and section are given here in other case, and the file keeps its own spelling.
    QTest::newRow("replace, stored spelling kept")
        << "NAME1" << "Fotos" << "buttons"
        << QByteArray("; my buttons\r\n[Buttons]\r\nNumButtons=1\r\nName1=Fotos\r\n\r\n[Other]\r\nX=1\r\n");
    // A new key goes after the last key of its section, before the blank line that follows it.
    QTest::newRow("new key after the last key of its section")
        << "Type1" << "Copy" << "Buttons"
        << QByteArray("; my buttons\r\n[Buttons]\r\nNumButtons=1\r\nName1=Pics\r\nType1=Copy\r\n\r\n"
                      "[Other]\r\nX=1\r\n");
    // A missing section is appended at the end, after an empty line.
    QTest::newRow("new section at the end")
        << "Key" << "v" << "Third"
        << QByteArray("; my buttons\r\n[Buttons]\r\nNumButtons=1\r\nName1=Pics\r\n\r\n[Other]\r\nX=1\r\n"
                      "\r\n[Third]\r\nKey=v\r\n");
}

void TestIniFile::putKeepsOtherSectionsAndOrder()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, section);
    QFETCH(QByteArray, expected);
    writeRaw("; my buttons\n[Buttons]\nNumButtons=1\nName1=Pics\n\n[Other]\nX=1\n");

    QVERIFY(IniFile(m_file).PutIni(key, value, section));
    QCOMPARE(readRaw(), expected);
}

void TestIniFile::putValueRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/home/user/Pictures/Web" << "/home/user/Pictures/Web";
    QTest::newRow("= ; \\ and inner blanks") << "a=b; c\\d  e" << "a=b; c\\d  e";
    // Blanks around a value do not survive the round trip; inner blanks do.
    QTest::newRow("outer blanks trimmed") << "  Email Hi-Res  " << "Email Hi-Res";
    QTest::newRow("quotes kept") << "\"quoted\"" << "\"quoted\"";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("non-ASCII") << "Café € Straße" << "Café € Straße";
}

void TestIniFile::putValueRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Writing through one IniFile and reading through another checks the value as stored on disk.
    QVERIFY(IniFile(m_file).PutIni("Path1", value, "Buttons"));
    QCOMPARE(IniFile(m_file).GetIni("Buttons", "Path1"), expected);
}

void TestIniFile::deleteSection()
{
    // Two headers match Buttons when case is ignored. Both go, with their keys, and the rest is
    // rewritten with CRLF.
    writeRaw("[Buttons]\nNumButtons=3\nName1=A\n[Other]\nX=1\n[BUTTONS]\nName2=B\n");
    IniFile ini(m_file);
    QVERIFY(ini.DeleteSection("Buttons"));
    QCOMPARE(ini.GetIni("Buttons", "NumButtons"), QString());
    QCOMPARE(ini.GetIni("Buttons", "Name2"), QString());
    QCOMPARE(readRaw(), QByteArray("[Other]\r\nX=1\r\n"));

    // Deleting a missing section changes nothing.
    QVERIFY(ini.DeleteSection("Buttons"));
    QCOMPARE(readRaw(), QByteArray("[Other]\r\nX=1\r\n"));
}

void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << QByteArray("[Buttons]\nName1=Caf\xc3\xa9 \xe2\x82\xac\n") << "Café €";
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xef\xbb\xbf[Buttons]\nName1=Caf\xc3\xa9\n") << "Café";
    // These bytes are not valid UTF-8, and the expected text shows they are read as Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("[Buttons]\r\nName1=Caf\xe9 \x80 \x9f\r\n") << "Café € Ÿ";
}

void TestIniFile::encodings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    writeRaw(content);
    IniFile ini(m_file);
    QCOMPARE(ini.GetIni("Buttons", "Name1"), expected);

    // A rewrite stores the file as UTF-8.
    QVERIFY(ini.PutIni("NumButtons", "1", "Buttons"));
    // The expected bytes hold no byte order mark, so a mark in the old file is dropped. The
    // Windows-1252 row comes back as UTF-8 bytes.
    QCOMPARE(readRaw(), "[Buttons]\r\nName1=" + expected.toUtf8() + "\r\nNumButtons=1\r\n");
}

void TestIniFile::refusedArgumentsChangeNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("section");
    // Each row holds one argument PutIni refuses: an empty key, = in a key, a line break in the
    // value, or ] in a section name.
    QTest::newRow("empty key") << "" << "v" << "Buttons";
    QTest::newRow("= in key") << "a=b" << "v" << "Buttons";
    QTest::newRow("line break in value") << "Name1" << "two\nlines" << "Buttons";
    QTest::newRow("] in section") << "Name1" << "v" << "But]tons";
}

void TestIniFile::refusedArgumentsChangeNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, section);
    writeRaw("[Buttons]\nName1=A\n");
    QVERIFY(!IniFile(m_file).PutIni(key, value, section));
    // The file keeps its LF line ends, so it was not rewritten at all.
    QCOMPARE(readRaw(), QByteArray("[Buttons]\nName1=A\n"));
}

void TestIniFile::unwritableFolderChangesNothing()
{
    // A regular file where the program folder should be.
    const QString blocker = m_dir->filePath("file.txt");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // The INI path lies under a regular file, so its folder cannot be created.
    IniFile ini(AppPaths::underFolder(blocker + "/sub").iniFile());
    QVERIFY(!ini.PutIni("NumButtons", "3", "Buttons"));
    // The failed write leaves nothing for a later lookup through the same object.
    QCOMPARE(ini.GetIni("Buttons", "NumButtons"), QString());
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    // Only the blocking file is in the temporary folder, so the failed PutIni left no partial or
    // temporary file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"file.txt"});
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
