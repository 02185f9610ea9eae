/*
 * Checks that ScanImageBuilder turns raw scanner frames, each described by a ScanFrameFormat, into
 * one QImage. One-pass frames are fed as grey or RGB samples at depths 1, 8 and 16, and the image
 * is read back pixel by pixel. Three single-colour frames are merged into one picture. A frame the
 * builder cannot use must make addFrame return false, fill the error text and leave the image
 * null. Data goes in through ScanBuffer::fromBytes and comes out through image().
 */
#include "intake/ScanImageBuilder.h"

#include <QtTest>

#include <cstring>

using Channels = ScanFrameFormat::Channels;

namespace {

// Only these five layout fields are set; every other field of ScanFrameFormat stays as
// default-constructed.
ScanFrameFormat frameFormat(Channels channels, int depth, int width, int bytesPerLine, int lines)
{
    ScanFrameFormat format;
    format.channels = channels;
    format.depth = depth;
    format.pixelsPerLine = width;
    format.bytesPerLine = bytesPerLine;
    format.lines = lines;
    return format;
}

// Copies each value's bytes in the machine's own byte order, so a 16-bit sample reads back as the
// same number on any host.
QByteArray words16(std::initializer_list<quint16> values)
{
    QByteArray bytes;
    for (const quint16 value : values)
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}

} // namespace

class TestScanImageBuilder : public QObject {
    Q_OBJECT
private slots:
    // Traces for the rows: grey 8 has 3-byte lines for 2 pixels, so the 7f in each line is
    // padding. In grey 1, 0xa0 starts with bits 101, giving three pixels. In rgb 1, 0xac starts
    // with 101 100, which are the R, G, B bits of two pixels. In lines unknown, 5 bytes at 2 per
    // line make 2 whole lines, and the fifth byte is dropped.
    void onePassFrames_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QRgb>>("pixels");   // row by row

        // Lines padded past their samples: the padding is not shown.
        QTest::newRow("grey 8") << int(Channels::Gray) << 8 << 2 << 3 << 2 << QByteArray("\x00\xff\x7f\x10\x20\x7f", 6)
                                << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(16, 16, 16), qRgb(32, 32, 32)};
        // 0x12ff shows as 0x12 and 0xab01 as 0xab, so the low byte is dropped rather than rounded.
        QTest::newRow("grey 16 keeps the upper byte")
            << int(Channels::Gray) << 16 << 2 << 4 << 1 << words16({0x12ff, 0xab01})
            << QList<QRgb>{qRgb(0x12, 0x12, 0x12), qRgb(0xab, 0xab, 0xab)};
        // 1 is black; the leftmost pixel is the top bit.
        QTest::newRow("grey 1") << int(Channels::Gray) << 1 << 3 << 1 << 1 << QByteArray("\xa0", 1)
                                << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)};
        // Bytes come in R, G, B order for each pixel. A bytesPerLine of 6 is exactly two pixels,
        // so this row has no padding.
        QTest::newRow("rgb 8") << int(Channels::Rgb) << 8 << 2 << 6 << 1 << QByteArray("\x01\x02\x03\x04\x05\x06", 6)
                               << QList<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)};
        // Each sample keeps only its upper byte: 0x1000, 0x2000 and 0x3000 give 0x10, 0x20 and
        // 0x30.
        QTest::newRow("rgb 16") << int(Channels::Rgb) << 16 << 1 << 6 << 1 << words16({0x1000, 0x2000, 0x3000})
                                << QList<QRgb>{qRgb(0x10, 0x20, 0x30)};
        // A colour bit of 1 is full intensity: 101 then 011.
        QTest::newRow("rgb 1") << int(Channels::Rgb) << 1 << 2 << 1 << 1 << QByteArray("\xac", 1)
                               << QList<QRgb>{qRgb(255, 0, 255), qRgb(0, 255, 255)};
        // A hand scanner tells the lines only by the data; a part line is dropped.
        QTest::newRow("lines unknown") << int(Channels::Gray) << 8 << 2 << 2 << -1 << QByteArray("\x01\x02\x03\x04\x05", 5)
                                       << QList<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3), qRgb(4, 4, 4)};
    }

    void onePassFrames()
    {
        QFETCH(int, channels);
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        QFETCH(int, lines);
        QFETCH(QByteArray, data);
        QFETCH(QList<QRgb>, pixels);

        ScanImageBuilder builder;
        QString error;
        // Every row must be accepted; the error text is printed only when a row is not.
        QVERIFY2(builder.addFrame(frameFormat(Channels(channels), depth, width, bytesPerLine, lines), ScanBuffer::fromBytes(data), &error),
                 qPrintable(error));
        const QImage& image = builder.image();
        QCOMPARE(image.width(), width);
        // The height comes from the expected pixel count: 4 pixels at width 2 means 2 lines. For
        // the unknown-lines row this also checks that the part line was dropped.
        QCOMPARE(image.height(), int(pixels.size()) / width);
        for (int i = 0; i < pixels.size(); ++i)
            QCOMPARE(image.pixel(i % width, i / width), pixels[i]);
    }

    void threePassFramesMakeOnePicture()
    {
        ScanImageBuilder builder;
        QString error;
        // Each pass carries a single colour. The builder must keep the earlier passes until the
        // third completes the picture.
        QVERIFY(builder.addFrame(frameFormat(Channels::Red, 8, 2, 2, 1), ScanBuffer::fromBytes(QByteArray("\x10\x11", 2)), &error));
        QVERIFY(builder.addFrame(frameFormat(Channels::Green, 8, 2, 2, 1), ScanBuffer::fromBytes(QByteArray("\x20\x21", 2)), &error));
        QVERIFY(builder.addFrame(frameFormat(Channels::Blue, 8, 2, 2, 1), ScanBuffer::fromBytes(QByteArray("\x30\x31", 2)), &error));
        // Red comes from the first frame, green from the second and blue from the third, pixel for
        // pixel.
        QCOMPARE(builder.image().pixel(0, 0), qRgb(0x10, 0x20, 0x30));
        QCOMPARE(builder.image().pixel(1, 0), qRgb(0x11, 0x21, 0x31));
    }

    void unusableFramesAreRefused_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<QByteArray>("data");
        // A depth of 4 bits is not one of the depths the one-pass rows accept.
        QTest::newRow("depth 4") << int(Channels::Gray) << 4 << 2 << 1 << QByteArray(4, 0);
        // Four RGB pixels at 8 bits need 12 bytes per line, but only 6 are declared.
        QTest::newRow("lines shorter than their samples") << int(Channels::Rgb) << 8 << 4 << 6 << QByteArray(12, 0);
        // A line with zero pixels.
        QTest::newRow("no pixels") << int(Channels::Gray) << 8 << 0 << 0 << QByteArray(4, 0);
        // 3 bytes of data cannot hold even one 4-byte line.
        QTest::newRow("no whole line") << int(Channels::Gray) << 8 << 4 << 4 << QByteArray(3, 0);
    }

    void unusableFramesAreRefused()
    {
        QFETCH(int, channels);
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        QFETCH(QByteArray, data);
        ScanImageBuilder builder;
        QString error;
        // Every row passes -1 lines, so only the data size could set the height.
        QVERIFY(!builder.addFrame(frameFormat(Channels(channels), depth, width, bytesPerLine, -1), ScanBuffer::fromBytes(data), &error));
        QVERIFY(!error.isEmpty());
        // A refused frame leaves no partial picture behind.
        QVERIFY(builder.image().isNull());
    }

    void colourPassesOfDifferentSizesAreRefused()
    {
        ScanImageBuilder builder;
        QString error;
        QVERIFY(builder.addFrame(frameFormat(Channels::Red, 8, 2, 2, 1), ScanBuffer::fromBytes(QByteArray(2, 0)), &error));
        // The green pass is 3 pixels wide against red's 2, so it cannot be merged.
        QVERIFY(!builder.addFrame(frameFormat(Channels::Green, 8, 3, 3, 1), ScanBuffer::fromBytes(QByteArray(3, 0)), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestScanImageBuilder)
#include "tst_scanimagebuilder.moc"
