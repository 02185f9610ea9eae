/*
 * Checks that LoadImageFile puts a picture into an ImageEdit without adding any message when it
 * succeeds. When it fails it must add exactly one message and leave the object's earlier picture
 * in place. Each case writes its file into one QTemporaryDir that all rows of the class share, and
 * records messages in a RecordingMessages. Each test checks CanLoad before it loads.
 */
#include "core/pictures/ImageEdit.h"
#include "core/Messages.h"
#include "core/pictures/PictureLoading.h"
#include "support/TestPictures.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Built fresh on each call, so the exact comparison at the end of the failure test can match a new
// copy against the picture set before the load.
QImage redPicture()
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

} // namespace

class TestPictureLoading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void loadsPicturesSilently_data();
    void loadsPicturesSilently();
    void failuresAreReportedOnce_data();
    void failuresAreReportedOnce();

private:
    QTemporaryDir m_dir;
};

void TestPictureLoading::loadsPicturesSilently_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << "red.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << "red.png" << QByteArray("png");
    // A name that says nothing: the content is a picture all the same.
    QTest::newRow("no extension") << "red" << QByteArray("bmp");
}

void TestPictureLoading::loadsPicturesSilently()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    const QString file = m_dir.filePath(name);
    // The format is passed explicitly, so the row named "red" still gets real BMP content with no
    // extension to guide the writer.
    QVERIFY(redPicture().save(file, format.constData()));

    ImageEdit edit;
    QVERIFY(edit.CanLoad(file));
    RecordingMessages messages;
    QVERIFY(LoadImageFile(file, edit, messages));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(edit.Picture().size(), QSize(30, 20));
    const QRgb pixel = edit.Picture().pixel(15, 10);
    // The bounds leave room for JPEG's colour drift: red above 240, green and blue below 15.
    QVERIFY(qRed(pixel) > 240 && qGreen(pixel) < 15 && qBlue(pixel) < 15);
}

void TestPictureLoading::failuresAreReportedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("reason");   // empty: any description
    // objectReadsIt is the expected CanLoad answer. A missing .jpg and a JPEG cut to its opening
    // bytes are expected to pass. A missing name without extension, an empty .jpg and text files
    // are expected to fail.
    QTest::addColumn<bool>("objectReadsIt"); // else the fallback reader is asked
    QTest::newRow("missing") << "gone.jpg" << QByteArray() << "No such file or directory" << true;
    QTest::newRow("missing, no extension") << "gone" << QByteArray() << "No such file or directory" << false;
    QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "The file is empty" << false;
    QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("shopping list\n") << "" << false;
    QTest::newRow("text, unknown extension") << "notes.xyz" << QByteArray("shopping list\n") << "" << false;
    QTest::newRow("jpeg start only") << "start.jpg" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << ""
                                     << true;
}

void TestPictureLoading::failuresAreReportedOnce()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(bool, objectReadsIt);
    const QString file = m_dir.filePath(name);
    // A null QByteArray means no file is written. QByteArray("") is empty but not null, so the
    // "empty" row does write a zero-length file.
    if (!bytes.isNull())
        QVERIFY(TestPictures::writeFile(file, bytes));

    ImageEdit edit;
    QCOMPARE(edit.CanLoad(file), objectReadsIt);
    // A known picture is set before the failing load so the last comparison can show it survived.
    edit.SetPicture(redPicture());
    RecordingMessages messages;
    QVERIFY(!LoadImageFile(file, edit, messages));

    QCOMPARE(messages.count(), 1);
    // The expected message is the fixed text with the path in quotes, then CR LF, then the reason.
    // Only the part after the prefix is compared against the row's reason.
    const QString prefix = "Error loading Imagefile '" + file + "'\r\n";
    QVERIFY2(messages.last().startsWith(prefix), qPrintable(messages.last()));
    const QString description = messages.last().mid(prefix.size());
    QVERIFY(!description.trimmed().isEmpty());
    // An empty reason means any description will do, provided it is not blank.
    if (!reason.isEmpty())
        QCOMPARE(description, reason);
    // The object keeps what it held.
    QCOMPARE(edit.Picture(), redPicture());
}

QTEST_GUILESS_MAIN(TestPictureLoading)
#include "tst_pictureloading.moc"
