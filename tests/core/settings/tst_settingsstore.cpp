/*
 * Tests a settings store that keeps text and number values under key paths in one settings file,
 * which AppPaths places inside a fresh temporary folder before each test. Most tests write through
 * one SettingsStore and then check the result on that store and on a second store opened on the
 * same file, so values must reach the file and not just memory. Some tests prepare the file by
 * hand with writeRaw, using a group line and "Lumivo\\name=value" entries. Batch tests use
 * FileReplacements on the folder to count how often the file is replaced.
 */
#include "core/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "support/FileReplacements.h"

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

// The settings store: text and number values under "Software\Lumivo" in the
// settings file, and the conversions the callers use.
class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each starts with a new empty folder
    // and no settings file; replacing m_dir deletes the previous folder with its contents.
    void init();
    void textRoundTrip_data();
    void textRoundTrip();
    void valueTypes_data();
    void valueTypes();
    void missingValue();
    void number_data();
    void number();
    void numbersHeldInRange_data();
    void numbersHeldInRange();
    void quickSameSizeWritesAreAllKept();
    void flag_data();
    void flag();
    void keyPathsAreSeparate();
    void garbageFileNeverCrashes();
    void unwritableFolderChangesNothing();
    void batchWritesTheFileOnce();
    void failedBatchChangesNothing();

private:
    // Replaces the whole settings file with the given bytes without going through the store, to
    // test how the store reads files it did not write itself.
    void writeRaw(const QByteArray& bytes);

    // Recreated by init; the folder and everything in it go away when it is replaced or the test
    // object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the settings file inside m_dir; init only works out the path and creates no file.
    QString m_file;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = AppPaths::underFolder(m_dir->path()).settingsFile();
}

void TestSettingsStore::writeRaw(const QByteArray& bytes)
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestSettingsStore::textRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("number text") << "400";
    QTest::newRow("folder") << "/home/user/Pictures/Print";
    // Backslash, comma, semicolon, equals sign, brackets, quotes and hash must all come back
    // unchanged after a write and a fresh read.
    QTest::newRow("separators of the file format") << "C:\\Pics, old; a=b [x] \"q\" #c";
    QTest::newRow("non-ASCII") << "/home/usér/Bilder/Straße";
    // Leading, trailing and doubled blanks must survive the round trip.
    QTest::newRow("blanks kept") << "  two  blanks  ";
}

void TestSettingsStore::textRoundTrip()
{
    QFETCH(QString, value);
    {
        // The inner block ends this store's life before the second store opens the file.
        SettingsStore store(m_file);
        store.WriteMachineSetting(SettingsStore::kLumivoKey, "Editor", value, SettingsStore::TextValue);
    }
    // A new store on the same file sees what the first one wrote.
    const SettingsStore reread(m_file);
    const QVariant read = reread.ReadMachineSetting(SettingsStore::kLumivoKey, "Editor");
    // The type is checked as well as the text: number-like text such as "400" must still come back
    // as a QString, not an int.
    QCOMPARE(read.typeId(), int(QMetaType::QString));
    QCOMPARE(read.toString(), value);
    // text() reads the same Lumivo entry and must agree with ReadMachineSetting.
    QCOMPARE(reread.text("Editor"), value);
}

void TestSettingsStore::valueTypes_data()
{
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("number");

    // Type 1 with an int value is stored, and number() reads it as 900.
    QTest::newRow("text of a number") << 1 << QVariant(900) << true << 900;
    QTest::newRow("number") << 4 << QVariant(QStringLiteral("750")) << true << 750;
    // Type 4 with non-numeric text is stored, yet number() falls back to 0.
    QTest::newRow("number of a non-number") << 4 << QVariant(QStringLiteral("abc")) << true << 0;
    // Types 0, 3 and 7 are refused: nothing is stored, so the read is invalid and number() gives
    // 0.
    QTest::newRow("type 0") << 0 << QVariant(QStringLiteral("5")) << false << 0;
    QTest::newRow("type 3 (binary)") << 3 << QVariant(QStringLiteral("5")) << false << 0;
    QTest::newRow("type 7 (list)") << 7 << QVariant(QStringLiteral("5")) << false << 0;
}

void TestSettingsStore::valueTypes()
{
    QFETCH(int, valueType);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);
    QFETCH(int, number);

    SettingsStore store(m_file);
    // The type is passed as a plain int, so values outside the named constants reach the store.
    store.WriteMachineSetting(SettingsStore::kLumivoKey, "HiRes", value, valueType);
    QCOMPARE(store.ReadMachineSetting(SettingsStore::kLumivoKey, "HiRes").isValid(), stored);
    QCOMPARE(store.number("HiRes"), number);
}

void TestSettingsStore::missingValue()
{
    const SettingsStore store(m_file);
    QVERIFY(!store.ReadMachineSetting(SettingsStore::kLumivoKey, "EmailSize").isValid());
    QCOMPARE(store.text("EmailSize"), QString());
    QCOMPARE(store.number("EmailSize"), 0);
    // Each reader has an empty default for a missing entry: empty text, 0 and false.
    QCOMPARE(store.flag("EmailSize"), false);
    // Reading creates no file.
    QVERIFY(!QFile::exists(m_file));
}

void TestSettingsStore::number_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "400" << 400;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-3" << -3;
    // Blanks around the digits are ignored, so " 128 " gives 128.
    QTest::newRow("blanks around") << " 128 " << 128;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    // Any letter, a fraction, or a value beyond int range turns the whole text into 0, never a
    // partial number; 99999999999 is above 2147483647.
    QTest::newRow("trailing letters") << "12x" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
    QTest::newRow("too big") << "99999999999" << 0;
}

void TestSettingsStore::number()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    SettingsStore store(m_file);
    // Stored as text with setText, so number() has to parse it.
    store.setText("SomeCount", stored);
    QCOMPARE(store.number("SomeCount"), expected);
}

void TestSettingsStore::numbersHeldInRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    // Some names have ranges: values above the top read as the top, values below 1 read as 1. For
    // example, ThumbSize 2147483647 reads 999, SSTime -5 reads 1 and JQuality 400 reads 100.
    QTest::newRow("thumb size, largest int") << "ThumbSize" << QByteArray("2147483647") << 999;
    QTest::newRow("thumb size, beyond int") << "ThumbSize" << QByteArray("99999999999") << 999;
    QTest::newRow("thumb size in range") << "ThumbSize" << QByteArray("128") << 128;
    QTest::newRow("slide show seconds") << "SSTime" << QByteArray("2147483647") << 86400;
    QTest::newRow("slide show, negative") << "SSTime" << QByteArray("-5") << 1;
    QTest::newRow("web size") << "HiRes" << QByteArray("1000000") << 32767;
    QTest::newRow("e-mail size, negative") << "EmailSize" << QByteArray("-400") << 1;
    QTest::newRow("JPEG quality") << "JQuality" << QByteArray("400") << 100;
    // DirSetting has no range, so 77 comes back unchanged.
    QTest::newRow("a choice is no count") << "DirSetting" << QByteArray("77") << 77;
    QTest::newRow("missing stays 0") << "HiRes" << QByteArray("0") << 0;
}

void TestSettingsStore::numbersHeldInRange()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    // Typed into the file by hand.
    writeRaw("[Software]\nLumivo\\" + name.toLatin1() + "=" + stored + "\n");
    const SettingsStore store(m_file);
    QCOMPARE(store.number(name), expected);
}

void TestSettingsStore::quickSameSizeWritesAreAllKept()
{
    // Values of one length written one after the other: each is read back
    // at once, and the last ones are in the file.
    SettingsStore store(m_file);
    // Forty rounds alternate "0" and "1", all one character long. The last round is i = 39, so the
    // last SendItToMe and SaveZoomed writes are "1", and the last SendZoomed write (i = 38) is
    // "0".
    for (int i = 0; i < 40; ++i) {
        const QString value = QString::number(i % 2);
        store.setText("SendItToMe", value);
        QCOMPARE(store.text("SendItToMe"), value);
        // Interleaves a second entry so the writes do not all go to the same one.
        store.setText(i % 2 ? "SaveZoomed" : "SendZoomed", value);
    }
    const SettingsStore reread(m_file);
    QCOMPARE(reread.text("SendItToMe"), QStringLiteral("1"));
    QCOMPARE(reread.text("SaveZoomed"), QStringLiteral("1"));
    QCOMPARE(reread.text("SendZoomed"), QStringLiteral("0"));
}

void TestSettingsStore::flag_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("checked") << "1" << true;
    QTest::newRow("unchecked") << "0" << false;
    QTest::newRow("empty") << "" << false;
    // Any non-zero number counts as true, -1 included; non-numeric text such as "yes" counts as
    // false.
    QTest::newRow("other number") << "-1" << true;
    QTest::newRow("other text") << "yes" << false;
}

void TestSettingsStore::flag()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    SettingsStore store(m_file);
    store.setText("SaveZoomed", stored);
    QCOMPARE(store.flag("SaveZoomed"), expected);

    // setFlag writes exactly "1" or "0", whatever text the other flag was read from.
    store.setFlag("SendZoomed", expected);
    QCOMPARE(store.text("SendZoomed"), expected ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestSettingsStore::keyPathsAreSeparate()
{
    SettingsStore store(m_file);
    store.setText("Editor", "gimp");
    // Same entry name under a deeper key path; it must not overwrite the Lumivo value.
    store.WriteMachineSetting("Software\\Other\\Tool", "Editor", "other", SettingsStore::TextValue);

    QCOMPARE(store.ReadMachineSetting("Software\\Lumivo", "Editor").toString(), QStringLiteral("gimp"));
    QCOMPARE(store.ReadMachineSetting("Software\\Other\\Tool", "Editor").toString(), QStringLiteral("other"));
    // A parent of a written path and an empty path hold no value of their own.
    QVERIFY(!store.ReadMachineSetting("Software\\Other", "Editor").isValid());
    QVERIFY(!store.ReadMachineSetting(QString(), "Editor").isValid());
}

void TestSettingsStore::garbageFileNeverCrashes()
{
    // Binary noise, broken lines and serialised values that claim huge sizes.
    QByteArray bytes = "[Software]\nLumivo\\HiRes=@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xf0)\n"
                       "Lumivo\\MedRes=@Variant(\\0\\0\\0\\xb\\0\\xff\\xff\\xff\\xff)\n"
                       "Lumivo\\LowRes=@ByteArray(\\xff\\xfe)\n"
                       "Lumivo\\JQuality=@Variant(\\0\n"
                       "[Software\n==\n=\\\n\"unterminated\n[]\n\\\\\\=\n";
    // A fixed seed, so every run writes the same 64 KiB of noise.
    QRandomGenerator random(20240601);
    for (int i = 0; i < 64 * 1024; ++i)
        bytes.append(char(random.bounded(256)));
    // A second Software group after the noise, holding a number followed by letters.
    bytes.append("\n[Software]\nLumivo\\EmailSize=12x\n");
    writeRaw(bytes);

    SettingsStore store(m_file);
    // Each name must be readable without a crash, and flag must agree with number for whatever was
    // parsed.
    for (const char* name : {"HiRes", "MedRes", "LowRes", "JQuality", "EmailSize", "PrintDirectory"}) {
        store.text(name);
        QCOMPARE(store.flag(name), store.number(name) != 0);
    }
    // Serialised values are not texts or numbers: they read as missing.
    QVERIFY(!store.ReadMachineSetting(SettingsStore::kLumivoKey, "HiRes").isValid());
    QVERIFY(!store.ReadMachineSetting(SettingsStore::kLumivoKey, "LowRes").isValid());
    // MedRes reads as 0 rather than any number taken from its serialised bytes.
    QCOMPARE(store.number("MedRes"), 0);

    // The store still works on top of the garbage.
    store.setText("WebDirectory", "/tmp/web");
    // A fresh store shows that the new value reached the file despite the noise around it.
    const SettingsStore reread(m_file);
    QCOMPARE(reread.text("WebDirectory"), QStringLiteral("/tmp/web"));
}

void TestSettingsStore::unwritableFolderChangesNothing()
{
    // A regular file where a folder of the path should be: nothing can be created.
    const QString blocker = m_dir->filePath("file.txt");
    {
        // A regular file named like a folder, so blocker/sub can never be created.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString settingsFile = AppPaths::underFolder(blocker + "/sub").settingsFile();
    SettingsStore store(settingsFile);
    store.setText("PrintDirectory", "/tmp/print");
    store.WriteMachineSetting(SettingsStore::kLumivoKey, "HiRes", 900, SettingsStore::NumberValue);
    // sync is called so that any deferred write is tried before the checks.
    store.sync();

    QVERIFY(!QFile::exists(settingsFile));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The blocking file keeps its content: the failed write must not replace or shorten what is in
    // the way.
    QCOMPARE(file.readAll(), QByteArray("keep"));
    // A new store on that file sees nothing.
    const SettingsStore reread(settingsFile);
    QCOMPARE(reread.text("PrintDirectory"), QString());
    QCOMPARE(reread.number("HiRes"), 0);
}

// The values of a batch are read back at once and reach the file together,
// in one write, when the last open batch ends.
void TestSettingsStore::batchWritesTheFileOnce()
{
    SettingsStore store(m_file);
    store.setText(QStringLiteral("Editor"), QStringLiteral("gimp"));
    // Snapshot of the file after the one write made before the batch, used to show the file stays
    // untouched until the batch ends.
    const QByteArray before = [this] {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Counts replacements of the settings file in its folder from here on; take() reports the
    // count.
    FileReplacements writes(QFileInfo(m_file).absolutePath(), QFileInfo(m_file).fileName());
    QVERIFY(writes.valid());
    {
        const SettingsStore::Batch batch(store);
        store.setText(QStringLiteral("Editor"), QStringLiteral("krita"));
        store.setNumber(QStringLiteral("HiRes"), 1024);
        {
            // A nested batch: ending it must not write, because the outer batch is still open.
            const SettingsStore::Batch inner(store);
            store.setFlag(QStringLiteral("CopyOriganal"), true);
            store.WriteMachineSetting(SettingsStore::kLumivoKey, QStringLiteral("JQuality"), 80,
                                      SettingsStore::NumberValue);
        }
        QCOMPARE(store.text(QStringLiteral("Editor")), QStringLiteral("krita"));
        QCOMPARE(store.number(QStringLiteral("HiRes")), 1024);
        QVERIFY(store.flag(QStringLiteral("CopyOriganal")));
        QCOMPARE(store.ReadMachineSetting(SettingsStore::kLumivoKey, QStringLiteral("JQuality")), QVariant(80));
        // No replacement yet, although the inner batch has already ended.
        QCOMPARE(writes.take(), 0);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // Leaving the outer batch writes all four values in a single replacement.
    QCOMPARE(writes.take(), 1);
    // The values stay readable from the store after the batch ends.
    QCOMPARE(store.ReadMachineSetting(SettingsStore::kLumivoKey, QStringLiteral("JQuality")), QVariant(80));
    const SettingsStore reread(m_file);
    QCOMPARE(reread.text(QStringLiteral("Editor")), QStringLiteral("krita"));
    QCOMPARE(reread.number(QStringLiteral("HiRes")), 1024);
    QVERIFY(reread.flag(QStringLiteral("CopyOriganal")));
    QCOMPARE(reread.number(QStringLiteral("JQuality")), 80);
}

// A batch whose write fails leaves the file and the values as they were.
void TestSettingsStore::failedBatchChangesNothing()
{
    SettingsStore store(m_file);
    store.setText(QStringLiteral("Editor"), QStringLiteral("gimp"));
    // Read-only permissions make the write at the end of the batch fail.
    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        const SettingsStore::Batch batch(store);
        store.setText(QStringLiteral("Editor"), QStringLiteral("krita"));
        store.setNumber(QStringLiteral("HiRes"), 1024);
    }
    // After the failed write the store goes back to its values from before the batch: Editor is
    // gimp again and HiRes was never set, so its text is empty.
    QCOMPARE(store.text(QStringLiteral("Editor")), QStringLiteral("gimp"));
    QCOMPARE(store.text(QStringLiteral("HiRes")), QString());
    const SettingsStore reread(m_file);
    QCOMPARE(reread.text(QStringLiteral("Editor")), QStringLiteral("gimp"));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
