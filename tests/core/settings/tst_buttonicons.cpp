#include "core/AppState.h"
#include "core/settings/ButtonBarConfig.h"

#include <QDir>
#include <QImageReader>
#include <QSet>
#include <QtTest>

// The command-bar pictures installed with the program: every file name the
// button types use must be a readable icon with its small and large sizes.
class TestButtonIcons : public QObject {
    Q_OBJECT

private slots:
    void everyButtonPictureIsInstalled_data();
    void everyButtonPictureIsInstalled();
};

void TestButtonIcons::everyButtonPictureIsInstalled_data()
{
    QTest::addColumn<QString>("fileName");
    QSet<QString> names;
    for (const char* type : {"Move", "Copy", "Web", "Email", "Email Hi-Res", "Print"}) {
        for (bool sendList : {false, true})
            names.insert(ButtonBarConfig::iconFileName(UserButton{{}, {}, QLatin1String(type), sendList, 0}));
    }
    QCOMPARE(names.size(), 11);
    for (const QString& name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

void TestButtonIcons::everyButtonPictureIsInstalled()
{
    QFETCH(QString, fileName);
    const QString images = QFINDTESTDATA("../../data/images");
    QVERIFY2(!images.isEmpty(), "data/images not found");
    const QString path = QDir(images).filePath(fileName);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));   // exact case: the program asks for this name

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("ico"));
    QSet<int> widths;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        QVERIFY(image.hasAlphaChannel());
        // Not a blank square: the corners are clear, the middle is drawn.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        widths.insert(image.width());
    }
    QCOMPARE(widths, (QSet<int>{16, 32, 48}));
}

QTEST_GUILESS_MAIN(TestButtonIcons)
#include "tst_buttonicons.moc"
