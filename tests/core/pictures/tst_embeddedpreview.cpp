/*
 * Tests EmbeddedPreview::read, which gives the preview image a camera stores in a JPEG's Exif
 * data. The files are built by TestPictures helpers and written to a temporary folder. The preview
 * must come back with the picture's shape after orientation, letterbox bars removed and upright,
 * as its corner colours show. Files with no usable preview, missing files and named pipes must
 * give a null image without waiting.
 */
#include "core/pictures/EmbeddedPreview.h"
#include "core/pictures/JpegHead.h"
#include "support/SpecialFiles.h"
#include "support/TestPictures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestPictures;

// The previews cameras store in their files, shown while the picture decodes.
class TestEmbeddedPreview : public QObject {
    Q_OBJECT
private slots:
    void previewIsUprightAndOfThePicturesShape_data();
    void previewIsUprightAndOfThePicturesShape();
    void filesWithoutAUsablePreviewGiveNone_data();
    void filesWithoutAUsablePreviewGiveNone();
    void aPipeIsNotWaitedOn();

private:
    // Gives an empty path if writing fails, which callers can check with isEmpty.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }
    QTemporaryDir m_dir;
};

void TestEmbeddedPreview::previewIsUprightAndOfThePicturesShape_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("topRight");
    // A 3:2 picture whose 160 x 120 thumbnail has bars: the bars go.
    QTest::newRow("landscape") << 1 << QSize(160, 107) << qRgb(255, 0, 0) << qRgb(0, 255, 0);
    // Turned a quarter clockwise to show: the stored bottom left (blue) is at the top left.
    QTest::newRow("portrait, orientation 6") << 6 << QSize(107, 160) << qRgb(0, 0, 255) << qRgb(255, 0, 0);
    // Turned a quarter counter-clockwise to show: by the rows' colours, the stored top right
    // (green) is now at the top left.
    QTest::newRow("portrait, orientation 8") << 8 << QSize(107, 160) << qRgb(0, 255, 0) << qRgb(255, 255, 255);
}

void TestEmbeddedPreview::previewIsUprightAndOfThePicturesShape()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, topRight);
    const QImage picture = quarters(600, 400);
    const QString path = write(QStringLiteral("camera-%1.jpg").arg(orientation),
                               withThumbnail(jpegBytes(picture), letterboxed(picture, QSize(160, 120)),
                                             orientation));
    // near() allows for the colour drift of JPEG compression.
    const QImage preview = EmbeddedPreview::read(path);
    QCOMPARE(preview.size(), size);
    const QList<QRgb> corners = cornerColours(preview);
    QVERIFY(near(corners[0], topLeft));
    QVERIFY(near(corners[1], topRight));
}

void TestEmbeddedPreview::filesWithoutAUsablePreviewGiveNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QImage picture = quarters(600, 400);
    QTest::newRow("no Exif block") << jpegBytes(picture);
    // An Exif block that holds an orientation but no thumbnail.
    QTest::newRow("orientation only") << withOrientation(jpegBytes(picture), 6);
    // Turned by a program that kept the old thumbnail: another shape.
    QTest::newRow("thumbnail of another shape")
        << withThumbnail(jpegBytes(picture.transformed(QTransform().rotate(90))), picture.scaled(160, 107));
    // The Exif data is cut off after 300 bytes.
    QTest::newRow("damaged") << withThumbnail(jpegBytes(picture), picture.scaled(160, 107)).left(300);
    QTest::newRow("not a JPEG") << pngChunk("IHDR", QByteArray(13, '\0'));
    QTest::newRow("empty") << QByteArray();
}

void TestEmbeddedPreview::filesWithoutAUsablePreviewGiveNone()
{
    QFETCH(QByteArray, bytes);
    const QString path = write(QStringLiteral("plain.jpg"), bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY(EmbeddedPreview::read(path).isNull());
    // A file that does not exist also gives a null image.
    QVERIFY(EmbeddedPreview::read(m_dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

void TestEmbeddedPreview::aPipeIsNotWaitedOn()
{
    const QString path = m_dir.filePath(QStringLiteral("pipe.jpg"));
    // A FIFO: opening it for reading blocks until a writer comes, so both readers must return at
    // once with nothing.
    const NamedPipe pipe(path);
    QVERIFY(pipe.isValid());
    QVERIFY(EmbeddedPreview::read(path).isNull());
    QVERIFY(!JpegHead::read(path));
}

QTEST_GUILESS_MAIN(TestEmbeddedPreview)
#include "tst_embeddedpreview.moc"
