// The resize rule, the names of derived pictures, the web copies and the
// e-mail copy.

#include "core/AppState.h"
#include "core/files/DerivedPictures.h"
#include "core/files/EmailCopyLedger.h"
#include "core/Messages.h"
#include "core/pictures/ImageEdit.h"
#include "support/derived_fixtures.h"

#include <QDir>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace derived_fixtures;

namespace {

// Gives the size only when the reader sees a JPEG; for any other format it returns an empty QSize.
// A copy saved as PNG therefore fails every size comparison, which is how the tests check that web
// and e-mail copies are always JPEG.
QSize fileSize(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "jpeg" ? reader.size() : QSize();
}

// A picture list of one picture and both folder settings set.
AppState stateWith(const QString& picture)
{
    // Both folder settings are set so the refusal checks in the code under test pass unless a test
    // clears one on purpose.
    AppState state;
    state.setPictures({picture});
    state.PrintDirectory = QStringLiteral("/print");
    state.WebDirectory = QStringLiteral("/web");
    return state;
}

} // namespace

// One QTemporaryDir serves every test in the run, so each test and each data row picks its own
// file and folder names, often from the data tag, so that leftovers from one cannot satisfy
// another's checks.
class TestDerivedPictures : public QObject {
    Q_OBJECT

private slots:
    void scaledHeightFollowsTheRule_data();
    void scaledHeightFollowsTheRule();
    void resizedSizeKeepsAPicture();
    void baseNameEndsAtTheFirstDot_data();
    void baseNameEndsAtTheFirstDot();
    void derivedPathsJoinTheFolder();

    void webCopiesHaveTheRuleSizes_data();
    void webCopiesHaveTheRuleSizes();
    void webCopiesKeepTheExifOrientation();
    void webCopiesCopyTheOriginalWhenAsked();
    void webCopiesRefused_data();
    void webCopiesRefused();
    void unreadablePictureFailsWithAMessage();
    void unreadablePictureGivesTheDecodersReason_data();
    void unreadablePictureGivesTheDecodersReason();
    void copyTooLargeIsRefused_data();
    void copyTooLargeIsRefused();

    void emailCopyFromTheShownPicture();
    void emailCopyFromTheFile();
    void emailCopyRefusedWithoutPictures();

private:
    QTemporaryDir m_dir;
};

// The size is always the new width, and the height is height * size / width with halves rounded to
// even. For example, 1000 x 125 to 300 gives 37.5, which becomes 38, and 1000 x 125 to 100 gives
// 12.5, which becomes 12. Portrait 1200 x 1600 to 900 gives 1600 * 900 / 1200 = 1200. 6000 x 4000
// to 100 gives 66.67, which becomes 67. A zero width gives 0 rather than a division.
void TestDerivedPictures::scaledHeightFollowsTheRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("12.5 to even 12") << 1000 << 125 << 100 << 12;
    QTest::newRow("37.5 to even 38") << 1000 << 125 << 300 << 38;
    QTest::newRow("2.5 to even 2") << 1000 << 125 << 20 << 2;
    QTest::newRow("7.5 to even 8") << 1000 << 125 << 60 << 8;
    QTest::newRow("landscape high") << 1600 << 1200 << 900 << 675;
    QTest::newRow("landscape low") << 1600 << 1200 << 300 << 225;
    QTest::newRow("portrait: size on the width") << 1200 << 1600 << 900 << 1200;
    QTest::newRow("enlarged") << 600 << 450 << 900 << 675;
    QTest::newRow("3:2 thirds") << 6000 << 4000 << 100 << 67;
    QTest::newRow("no width") << 0 << 100 << 100 << 0;
}

void TestDerivedPictures::scaledHeightFollowsTheRule()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, size);
    QFETCH(int, expected);
    QCOMPARE(scaledHeight(width, height, size), expected);
}

void TestDerivedPictures::resizedSizeKeepsAPicture()
{
    // 1000 x 1 to 100 wide gives 0.1 under the rule, which rounds to 0. The expected result keeps
    // the height at 1 so the copy still has pixels, while a zero or negative width, or an empty
    // source size, gives an empty size.
    QCOMPARE(resizedSize(QSize(1000, 1), 100), QSize(100, 1));  // rule gives 0
    QCOMPARE(resizedSize(QSize(1600, 1200), 600), QSize(600, 450));
    QVERIFY(resizedSize(QSize(1600, 1200), 0).isEmpty());
    QVERIFY(resizedSize(QSize(1600, 1200), -5).isEmpty());
    QVERIFY(resizedSize(QSize(), 100).isEmpty());
}

// The base name is taken from the file name alone, so dots in folder names are ignored. It runs up
// to the first dot, and case is kept. A name that starts with a dot has an empty base.
void TestDerivedPictures::baseNameEndsAtTheFirstDot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::newRow("several dots") << "holiday.2004.jpg" << "holiday";
    QTest::newRow("full path") << "/pics/holiday.2004.jpg" << "holiday";
    QTest::newRow("dot in the folder only") << "/pics.old/photo" << "photo";
    QTest::newRow("no dot") << "readme" << "readme";
    QTest::newRow("upper case kept") << "IMG_0001.JPG" << "IMG_0001";
    QTest::newRow("leading dot") << ".hidden.jpg" << "";
}

void TestDerivedPictures::baseNameEndsAtTheFirstDot()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(derivedBaseName(name), base);
}

void TestDerivedPictures::derivedPathsJoinTheFolder()
{
    // A trailing slash on the folder is not doubled.
    QCOMPARE(pathInFolder("/out", "a.jpg"), QString("/out/a.jpg"));
    QCOMPARE(pathInFolder("/out/", "a.jpg"), QString("/out/a.jpg"));
    // The base name, the suffix and ".jpg" are joined: "holiday" + "EM" + ".jpg".
    QCOMPARE(derivedPath("/mail", "/pics/holiday.2004.jpg", kEmailSuffix), QString("/mail/holidayEM.jpg"));
}

// Every row expects 900, 600 and 300 wide copies, with heights from the rule. The 640 x 480 source
// is enlarged, not kept at its own size. The PNG source still yields JPEG copies, which fileSize
// confirms.
void TestDerivedPictures::webCopiesHaveTheRuleSizes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("high");
    QTest::addColumn<QSize>("medium");
    QTest::addColumn<QSize>("low");
    QTest::newRow("landscape jpeg") << "jpeg" << QSize(1600, 1200) << QSize(900, 675) << QSize(600, 450) << QSize(300, 225);
    QTest::newRow("portrait jpeg") << "jpeg" << QSize(1200, 1600) << QSize(900, 1200) << QSize(600, 800) << QSize(300, 400);
    QTest::newRow("small, enlarged") << "jpeg" << QSize(640, 480) << QSize(900, 675) << QSize(600, 450) << QSize(300, 225);
    QTest::newRow("png") << "png" << QSize(1600, 1200) << QSize(900, 675) << QSize(600, 450) << QSize(300, 225);
}

void TestDerivedPictures::webCopiesHaveTheRuleSizes()
{
    QFETCH(QString, format);
    QFETCH(QSize, picture);
    QFETCH(QSize, high);
    QFETCH(QSize, medium);
    QFETCH(QSize, low);
    // The two dots in the source name show that copy names cut the base at the first dot.
    const QString source = m_dir.filePath(QStringLiteral("holiday.2004.") + format);
    QVERIFY(twoColourPicture(picture.width(), picture.height()).save(source, format.toLatin1()));
    const QString folder = m_dir.filePath(QStringLiteral("web-") + QTest::currentDataTag());

    const AppState state = stateWith(source);
    RecordingMessages messages;
    QStringList texts;
    int busyCalls = 0;
    // The first callback is counted as the busy signal, and the second collects each status text
    // in order.
    DerivedPictures derived(state, messages,
                            {[&] { ++busyCalls; }, [&](const QString& text) { texts << text; }});
    // The false asks for no copy of the original file, so only the three sized copies are
    // expected.
    QCOMPARE(derived.CreateWebFiles(source, folder, {{900, 600, 300, 85}, false}), WebCopiesResult::Made);

    QCOMPARE(messages.count(), 0);
    // The busy callback is expected exactly once for the whole run, not once per copy.
    QCOMPARE(busyCalls, 1);
    QCOMPARE(texts, QStringList({"Coping Web Files", "Creating HiRes Web Files", "Creating MediumRes Web Files",
                                 "Creating LowRes Web Files", "Completed/Ready"}));
    // Sorting by name lists HR, LR, MR, not the order in which the copies are made.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"holidayHR.jpg", "holidayLR.jpg", "holidayMR.jpg"}));
    QCOMPARE(fileSize(folder + "/holidayHR.jpg"), high);
    QCOMPARE(fileSize(folder + "/holidayMR.jpg"), medium);
    QCOMPARE(fileSize(folder + "/holidayLR.jpg"), low);
}

void TestDerivedPictures::webCopiesKeepTheExifOrientation()
{
    // Stored 1600 x 1200, red left; orientation 6 turns it a quarter clockwise:
    // upright it is 1200 x 1600 with red on top.
    const QString source = m_dir.filePath("turned.jpg");
    // The upright picture is 1200 x 1600, so the 900-wide copy is 900 x 1600 * 900 / 1200 = 1200
    // high.
    QVERIFY(writeFile(source, withExifOrientation(jpegBytes(twoColourPicture(1600, 1200)), 6)));
    const QString folder = m_dir.filePath("web-turned");
    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    QCOMPARE(derived.CreateWebFiles(source, folder, {{900, 600, 300, 90}, false}), WebCopiesResult::Made);

    const QImage high(folder + "/turnedHR.jpg");
    QCOMPARE(high.size(), QSize(900, 1200));
    // The two sample points lie well inside the top and bottom halves. The colour thresholds allow
    // for JPEG compression shifting the pure colours.
    const QColor top = high.pixelColor(450, 100);
    const QColor bottom = high.pixelColor(450, 1100);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    // The low copy follows the same turn: 300 x 1600 * 300 / 1200 = 400.
    QCOMPARE(fileSize(folder + "/turnedLR.jpg"), QSize(300, 400));
}

void TestDerivedPictures::webCopiesCopyTheOriginalWhenAsked()
{
    const QString source = m_dir.filePath("beach.2005.jpg");
    const QByteArray original = jpegBytes(twoColourPicture(800, 600));
    QVERIFY(writeFile(source, original));
    const QString folder = m_dir.filePath("web-original");
    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    // The true asks for the original too. It keeps its full name with every dot, beside the three
    // sized copies.
    QCOMPARE(derived.CreateWebFiles(source, folder, {{400, 200, 100, 80}, true}), WebCopiesResult::Made);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"beach.2005.jpg", "beachHR.jpg", "beachLR.jpg", "beachMR.jpg"}));
    // The original must arrive byte for byte, not re-encoded.
    QCOMPARE(readFile(folder + "/beach.2005.jpg"), original);
}

// Each row checks which refusal wins. The missing web folder is reported even when the list is
// also empty, so that test comes first. With a folder but no pictures, the result is NoPictures
// with no message text.
void TestDerivedPictures::webCopiesRefused_data()
{
    QTest::addColumn<bool>("webFolderSet");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("no web folder") << false << true << int(WebCopiesResult::Refused)
                                   << QString::fromLatin1(kNoWebFolderMessage);
    QTest::newRow("web folder tested before the list") << false << false << int(WebCopiesResult::Refused)
                                                       << QString::fromLatin1(kNoWebFolderMessage);
    QTest::newRow("no pictures: beep only") << true << false << int(WebCopiesResult::NoPictures) << QString();
}

void TestDerivedPictures::webCopiesRefused()
{
    QFETCH(bool, webFolderSet);
    QFETCH(bool, pictures);
    QFETCH(int, result);
    QFETCH(QString, message);
    const QString source = m_dir.filePath("refused.jpg");
    QVERIFY(writeFile(source, jpegBytes(twoColourPicture(100, 80))));
    AppState state = stateWith(source);
    if (!webFolderSet)
        state.WebDirectory.clear();
    if (!pictures)
        state.setPictures({});
    RecordingMessages messages;
    int calls = 0;
    // Both callbacks add to one counter, so a zero count proves that a refusal happens before any
    // busy signal or status text.
    DerivedPictures derived(state, messages, {[&] { ++calls; }, [&](const QString&) { ++calls; }});
    const QString folder = m_dir.filePath("web-refused");
    QCOMPARE(int(derived.CreateWebFiles(source, folder, {{90, 60, 30, 85}, true})), result);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(calls, 0);
    // A refused run must not even create the target folder.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestDerivedPictures::unreadablePictureFailsWithAMessage()
{
    const QString source = m_dir.filePath("broken.jpg");
    QVERIFY(writeFile(source, QByteArray("not a picture at all")));
    const QString folder = m_dir.filePath("web-broken");
    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    QCOMPARE(derived.CreateWebFiles(source, folder, {{900, 600, 300, 85}, false}), WebCopiesResult::Failed);
    QCOMPARE(messages.count(), 1);
    // The message must name the file that failed.
    QVERIFY(messages.last().contains(source));
    // The entry list of a missing folder is also empty, so the check allows the folder to be
    // absent or empty but never to hold a partial copy.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestDerivedPictures::unreadablePictureGivesTheDecodersReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = jpegBytes(twoColourPicture(400, 300));
    // The first row keeps only six bytes past the marker that indexOf finds, so the header the row
    // name speaks of is cut short. The QVERIFY guards against the marker being absent.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    QTest::newRow("header cut in the frame") << jpeg.left(frame + 6);

    QByteArray noise("\xFF\xD8", 2);
    // A fixed seed makes the noise the same on every run, so a failure can be repeated.
    QRandomGenerator random(20041);
    for (int i = 0; i < 4096; ++i)
        noise.append(char(random.bounded(256)));
    QTest::newRow("random bytes after the start marker") << noise;
    QTest::newRow("random bytes after the start marker and a marker")
        << QByteArray("\xFF\xD8\xFF\xE0", 4) + noise.mid(2);

    // An Exif block that claims 65000 bytes, of which 14 follow.
    const QByteArray exif = QByteArray("\xFF\xD8\xFF\xE1\xFD\xE8", 6) + QByteArray("Exif\0\0II*\0\x08\0\0\0", 14);
    QTest::newRow("Exif length past the end") << exif;
}

// Web and e-mail copies of a picture that cannot be read give the reason the
// decoder gives when the main view loads it.
void TestDerivedPictures::unreadablePictureGivesTheDecodersReason()
{
    QFETCH(QByteArray, bytes);
    const QString source = m_dir.filePath(QStringLiteral("broken-%1.jpg").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(source, bytes));
    QString reason;
    QVERIFY(ImageEdit::readPicture(source, &reason).isNull());
    QVERIFY(!reason.isEmpty());
    QVERIFY2(reason != "Unknown error", qPrintable(reason));

    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    const QString folder = m_dir.filePath(QStringLiteral("web-%1").arg(QTest::currentDataTag()));
    QCOMPARE(derived.CreateWebFiles(source, folder, {{900, 600, 300, 85}, false}), WebCopiesResult::Failed);
    // The file-based e-mail copy reports failure by an empty path, alongside its own message.
    QVERIFY(derived.CreateEmailFileFromFile(source, folder, 640, 85).isEmpty());
    QCOMPARE(messages.texts(), QStringList({"The web pictures of \"" + source + "\" could not be made:\n" + reason,
                                            "The e-mail picture of \"" + source + "\" could not be made:\n" + reason}));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestDerivedPictures::copyTooLargeIsRefused_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("reason");
    // 1 x 100000 to 900 wide: 900 x 90000000.
    QTest::newRow("taller than a JPEG can be") << QSize(1, 100000) << 900
                                                << "the copy would be 900 x 90000000 pixels, larger than the 65500 "
                                                   "pixels a side a JPEG picture can have";
    // 60000 x 60000 at 4 bytes a pixel: 13732 MB, beyond the 4 GB most allowed.
    QTest::newRow("more than memory allows") << QSize(10, 10) << 60000
                                              << "the copy would be 60000 x 60000 pixels and need 13732 MB of memory";
}

// A copy that could not be made is refused with its reason before the
// memory for it is asked for.
void TestDerivedPictures::copyTooLargeIsRefused()
{
    QFETCH(QSize, picture);
    QFETCH(int, width);
    QFETCH(QString, reason);
    const QString source = m_dir.filePath(QStringLiteral("thin-%1.png").arg(QTest::currentDataTag()));
    QVERIFY(twoColourPicture(picture.width(), picture.height()).save(source, "PNG"));
    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    const QString folder = m_dir.filePath(QStringLiteral("large-%1").arg(QTest::currentDataTag()));

    QCOMPARE(derived.CreateWebFiles(source, folder, {{width, 600, 300, 85}, false}), WebCopiesResult::Failed);
    QVERIFY(derived.CreateEmailFileFromFile(source, folder, width, 85).isEmpty());
    // The e-mail copy of the picture the main view shows.
    QVERIFY(derived.CreateEmailFile(QImage(source), source, folder, width, 85).isEmpty());

    // One web message and two e-mail messages are expected, in call order. Only the start is
    // compared, so text after the reason is free.
    QCOMPARE(messages.count(), 3);
    QVERIFY2(messages.texts()[0].startsWith("The web pictures of \"" + source + "\" could not be made:\n" + reason),
             qPrintable(messages.texts()[0]));
    for (const QString& text : messages.texts().mid(1))
        QVERIFY2(text.startsWith("The e-mail picture of \"" + source + "\" could not be made:\n" + reason),
                 qPrintable(text));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestDerivedPictures::emailCopyFromTheShownPicture()
{
    const QString folder = m_dir.filePath("mail");
    const AppState state = stateWith("/pics/holiday.2004.jpg");
    RecordingMessages messages;
    QStringList texts;
    // The busy slot is left empty, so callers may omit that callback.
    DerivedPictures derived(state, messages, {{}, [&](const QString& text) { texts << text; }});
    // The ledger file sits in the test folder and is handed to the DerivedPictures object, which
    // records each e-mail copy it writes.
    EmailCopyLedger ledger(m_dir.filePath("ledger.lst"));
    derived.setEmailCopyLedger(&ledger);

    // The part of a picture the view shows, as the caller cut it.
    const QImage shown = twoColourPicture(400, 300).convertToFormat(QImage::Format_ARGB32);
    // The folder is passed with a trailing slash here and without one at the second call. Both
    // must give the same path, because the slash is not doubled.
    const QString path = derived.CreateEmailFile(shown, "/pics/holiday.2004.jpg", folder + "/", 200, 85);
    QCOMPARE(path, folder + "/holidayEM.jpg");
    // 400 x 300 to 200 wide gives 200 x 300 * 200 / 400 = 150.
    QCOMPARE(fileSize(path), QSize(200, 150));
    QCOMPARE(texts, QStringList({"Creating Email File", "Completed/Ready"}));
    QCOMPARE(messages.count(), 0);
    // Exactly one ledger entry, the full path of the copy, is expected after the first copy.
    QCOMPARE(ledger.entries(), QStringList{path});

    // A second copy replaces the first with the same picture.
    const QByteArray first = readFile(path);
    QCOMPARE(derived.CreateEmailFile(shown, "/pics/holiday.2004.jpg", folder, 200, 85), path);
    QCOMPARE(readFile(path), first);
    // A second copy of the same picture overwrites the file in place, with identical bytes and no
    // second, differently named file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"holidayEM.jpg"});
}

void TestDerivedPictures::emailCopyFromTheFile()
{
    const QString source = m_dir.filePath("sent.jpg");
    // With orientation 6 the upright picture is 1200 x 1600, so a 300-wide copy is 300 x 400. This
    // shows that the file path also honours the Exif turn.
    QVERIFY(writeFile(source, withExifOrientation(jpegBytes(twoColourPicture(1600, 1200)), 6)));
    const AppState state = stateWith(source);
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    const QString path = derived.CreateEmailFileFromFile(source, m_dir.filePath("mail-file"), 300, 85);
    QCOMPARE(path, m_dir.filePath("mail-file/sentEM.jpg"));
    QCOMPARE(fileSize(path), QSize(300, 400));

    // The 100 bytes are not a picture, so the copy fails with an empty path, one message, and no
    // badEM.jpg.
    QVERIFY(writeFile(m_dir.filePath("bad.jpg"), QByteArray(100, 'x')));
    QVERIFY(derived.CreateEmailFileFromFile(m_dir.filePath("bad.jpg"), m_dir.filePath("mail-file"), 300, 85).isEmpty());
    QCOMPARE(messages.count(), 1);
    QVERIFY(!QFileInfo::exists(m_dir.filePath("mail-file/badEM.jpg")));
}

void TestDerivedPictures::emailCopyRefusedWithoutPictures()
{
    // A default AppState has no pictures, so the e-mail copy is refused with the no-pictures text
    // before the folder is made.
    AppState state;
    RecordingMessages messages;
    DerivedPictures derived(state, messages);
    const QString folder = m_dir.filePath("mail-refused");
    QVERIFY(derived.CreateEmailFile(twoColourPicture(40, 30), "/pics/a.jpg", folder, 20, 85).isEmpty());
    QCOMPARE(messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestDerivedPictures)
#include "tst_derivedpictures.moc"
