/*
 * Tests the viewer's edit commands (black and white, crop, quarter turns, Save and its variants,
 * panning and the external editor) against a ViewerHarness window. The window shows pictures made
 * in the harness's temporary folder. Each test opens it through openOn, which waits until the
 * first picture is on screen, then acts through buttons, menu actions or the ViewerEditCommands
 * child that commands finds. It then checks the working copy in context().edit, the main ImageView
 * and the bytes on disk. isGrey, whiteCorner and allQuantisersOne judge results from pixels and
 * JPEG tables alone, and cleanup restores the default locale after tests that change it.
 */
#include "ViewerHarness.h"

#include "core/pictures/PictureReader.h"
#include "support/ExifFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestPictures.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerEditCommands.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QAction>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace TestPictures;

namespace {

// Expected for an empty and for a blank Editor setting alike.
const QString kNoEditor = QStringLiteral("You must choose an External Editor in the Setup/Configuration");

// Qt writes no GIF: two pixels, red and blue, made by hand.
const QByteArray kGif("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00"
                      "\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;",
                      35);

// Takes the window's ViewerEditCommands child and dereferences it, so each caller relies on the
// window having one.
ViewerEditCommands& commands(ViewerHarness& h)
{
    return *h.window->findChild<ViewerEditCommands*>();
}

// The main picture view among the window's controls.
ImageView& mainView(ViewerHarness& h)
{
    return *h.window->controls().THBImage1;
}

// Opens the window and shows entry 0 of the list after the first-picture procedure.
bool openOn(ViewerHarness& h, const QStringList& pictures)
{
    h.open();
    h.setList(pictures);
    // waitShown waits until the given path is on screen; an empty list gives an empty path through
    // value(0).
    h.window->paging().Next();
    return h.waitShown(pictures.value(0));
}

// True when every quantiser of every table of the JPEG is 1, which only
// quality 100 gives.
bool allQuantisersOne(const QByteArray& jpeg)
{
    bool seenTable = false;
    // Starts past the two-byte start-of-image marker.
    int at = 2;
    // Continues while a 0xFF marker byte sits at the position and the four bytes of marker and
    // length fit in the data.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        // The big-endian length counts its own two bytes but not the marker, so the next segment
        // starts at at + 2 + length.
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        // Start of scan ends the search, since entropy-coded data follows it.
        if (marker == 0xDA)
            break;
        // A quantisation-table segment can hold several tables back to back.
        if (marker == 0xDB) {
            int table = at + 4;
            while (table < at + 2 + length) {
                // A non-zero high nibble in the table's first byte marks 16-bit entries.
                const bool wide = (uchar(jpeg[table]) >> 4) != 0;
                for (int i = 0; i < 64; ++i) {
                    const int value = wide ? (uchar(jpeg[table + 1 + 2 * i]) << 8) | uchar(jpeg[table + 2 + 2 * i])
                                           : uchar(jpeg[table + 1 + i]);
                    if (value != 1)
                        return false;
                }
                // Each table takes one header byte plus 64 or 128 bytes; a segment of length 132
                // holds two 8-bit tables, since 2 + 2 × 65 = 132.
                table += 1 + (wide ? 128 : 64);
                seenTable = true;
            }
        }
        at += 2 + length;
    }
    // False when no table was seen, so data without tables never counts as quality 100.
    return seenTable;
}

bool isGrey(const QImage& picture)
{
    // Samples every seventh pixel on both axes, so a 320 by 240 picture gives 46 by 35 checks; a
    // pixel is grey when its three channels are equal.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 7) {
        for (int x = 0; x < rgb.width(); x += 7) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    }
    return true;
}

// The corner that holds the white quarter of the harness's pictures: 0 top
// left, 1 top right, 2 bottom left, 3 bottom right; -1 when none.
int whiteCorner(const QImage& picture)
{
    // near allows for JPEG loss, so a corner need only be close to white.
    const QList<QRgb> corners = cornerColours(picture);
    for (int i = 0; i < corners.size(); ++i) {
        if (near(corners[i], qRgb(255, 255, 255)))
            return i;
    }
    return -1;
}

} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, undoing the default locale that the turn test sets.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void blackAndWhiteGreysAndKeepsZoom()
    {
        ViewerHarness h;
        const QString picture = h.makePicture(QStringLiteral("a.jpg"));
        QVERIFY(openOn(h, {picture}));
        const QByteArray bytes = readFile(picture);
        // Zoom is set first to show that the command keeps it.
        mainView(h).setZoom(1.5);

        QTest::mouseClick(h.window->controls().BW, Qt::LeftButton);

        QVERIFY(isGrey(h.window->context().edit.Picture()));
        QVERIFY(isGrey(mainView(h).picture()));
        QCOMPARE(mainView(h).zoom(), 1.5);
        // The file is unchanged: the edit lives only in the working copy and the view.
        QCOMPARE(readFile(picture), bytes);
    }

    // Each row draws the same rectangle from (40,30) to (200,150), starting at a different corner
    // and closed by repeating the first point.
    void cropFromAnyCorner_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::newRow("top left to bottom right")
            << QList<QPoint>{{40, 30}, {200, 30}, {200, 150}, {40, 150}, {40, 30}};
        QTest::newRow("bottom right to top left")
            << QList<QPoint>{{200, 150}, {40, 150}, {40, 30}, {200, 30}, {200, 150}};
        QTest::newRow("bottom left to top right")
            << QList<QPoint>{{40, 150}, {200, 150}, {200, 30}, {40, 30}, {40, 150}};
    }

    void cropFromAnyCorner()
    {
        QFETCH(QList<QPoint>, points);
        ViewerHarness h;
        QVERIFY(openOn(h, {h.makePicture(QStringLiteral("a.jpg"))}));
        ImageView& view = mainView(h);
        const QImage before = view.picture();

        QTest::mouseClick(h.window->controls().Crop, Qt::LeftButton);
        // Clicking Crop puts the view into rectangle drawing; the emitted region then acts as the
        // finished drawing.
        QVERIFY(view.isDrawingRectangle());
        emit view.newRegion(ImageRegion{1, QString(), points});

        // Expected cut: 200 − 40 = 160 wide and 150 − 30 = 120 high, from the corner (40,30).
        const QImage expected = before.copy(QRect(40, 30, 160, 120));
        QCOMPARE(h.window->context().edit.Picture(), expected);
        QCOMPARE(view.picture(), expected);
        QVERIFY(view.isFitted());
    }

    // Shapes that are not a closed four-corner rectangle: one left open, one with six points, and
    // a single point.
    void cropIgnoresOtherRegions_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::newRow("open rectangle, 4 points") << QList<QPoint>{{40, 30}, {200, 30}, {200, 150}, {40, 150}};
        QTest::newRow("6 points")
            << QList<QPoint>{{40, 30}, {200, 30}, {200, 150}, {100, 200}, {40, 150}, {40, 30}};
        QTest::newRow("a point") << QList<QPoint>{{40, 30}};
    }

    void cropIgnoresOtherRegions()
    {
        QFETCH(QList<QPoint>, points);
        ViewerHarness h;
        QVERIFY(openOn(h, {h.makePicture(QStringLiteral("a.jpg"))}));
        ImageView& view = mainView(h);
        const QImage before = view.picture();
        // Zoom 2.0 lets the test see that no refit happened.
        view.setZoom(2.0);

        // Emitted without clicking Crop first; picture, view and zoom must all stay as they were.
        emit view.newRegion(ImageRegion{1, QString(), points});

        QCOMPARE(h.window->context().edit.Picture(), before);
        QCOMPARE(view.picture(), before);
        QCOMPARE(view.zoom(), 2.0);
    }

    void shiftClickStartsPan_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("pans");
        // Only the Shift+left value pans; adding Ctrl or the middle button, using the right
        // button, or dropping Shift does not.
        QTest::newRow("Shift+left") << 5 << true;
        QTest::newRow("Shift+Ctrl+left") << 13 << false;
        QTest::newRow("left alone") << 1 << false;
        QTest::newRow("Shift+right") << 6 << false;
        QTest::newRow("Shift+left+middle") << 21 << false;
    }

    void shiftClickStartsPan()
    {
        QFETCH(int, flags);
        QFETCH(bool, pans);
        ViewerHarness h;
        QVERIFY(openOn(h, {h.makePicture(QStringLiteral("a.jpg"))}));
        ImageView& view = mainView(h);
        // Aspect keeping is switched off first so that the reset a pan makes can be seen.
        view.setKeepAspect(false);
        view.setZoom(1.75);

        // Emits the mouse-down signal directly with the row's flag value at point (10,10).
        emit view.mouseDownOnPicture(flags, 10, 10);

        QCOMPARE(view.isMoving(), pans);
        QCOMPARE(view.KeepAspect(), pans);   // the view reset keeps the aspect
        QCOMPARE(view.zoom(), 1.75);         // and does not fit
    }

    void shiftClickWithTheMouse()
    {
        ViewerHarness h;
        QVERIFY(openOn(h, {h.makePicture(QStringLiteral("a.jpg"))}));
        ImageView& view = mainView(h);
        const QPoint centre = view.viewport()->rect().center();
        // The same check with real clicks on the viewport centre: Shift+Ctrl leaves the view
        // still, Shift alone starts a pan.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, centre);
        QVERIFY(!view.isMoving());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre);
        QVERIFY(view.isMoving());
    }

    // Three locales, C, German and English; the angle text must read 315,0 after a left turn and
    // 45,0 after a right one in all of them. A right turn moves the top-left white quarter to the
    // top right (1), a left turn to the bottom left (2).
    void turnsByAQuarterInEveryNumberFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("angleText");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("whiteCorner");
        // The white quarter starts at the top left.
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::English)}) {
            const QByteArray name = locale.name().toLatin1();
            QTest::newRow(name + " left") << locale << true << "315,0" << -90.0 << 2;
            QTest::newRow(name + " right") << locale << false << "45,0" << 90.0 << 1;
        }
    }

    void turnsByAQuarterInEveryNumberFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, left);
        QFETCH(QString, angleText);
        QFETCH(double, angle);
        QFETCH(int, whiteCorner);
        // The default locale set here is undone by cleanup.
        QLocale::setDefault(locale);
        ViewerHarness h;
        const QString picture = h.makePicture(QStringLiteral("a.jpg"), QSize(320, 240));
        QVERIFY(openOn(h, {picture}));
        const QByteArray bytes = readFile(picture);
        const ViewerControls& ui = h.window->controls();

        QTest::mouseClick(left ? ui.RotateLeft : ui.RotateRight, Qt::LeftButton);

        const QImage turned = h.window->context().edit.Picture();
        // A 320 by 240 picture turned a quarter becomes 240 by 320.
        QCOMPARE(turned.size(), QSize(240, 320));
        QCOMPARE(::whiteCorner(turned), whiteCorner);
        QCOMPARE(mainView(h).picture(), turned);
        QVERIFY(mainView(h).isFitted());
        QCOMPARE(ui.tbRotate->text(), angleText);
        // rotationAngle is −90 after a left turn and 90 after a right turn, whatever text the
        // field shows.
        QCOMPARE(commands(h).rotationAngle(), angle);
        // Status panel 3 reads Ready and the busy colour is cleared after the turn.
        QCOMPARE(h.panel(3), QStringLiteral("Ready"));
        QVERIFY(!h.window->context().isBusyColour());
        QCOMPARE(readFile(picture), bytes);   // only Save writes
    }

    void turnWithoutPicturesKeepsBusy()
    {
        ViewerHarness h;
        h.open();
        // With no picture loaded the turn reports kNoPicturesMessage and leaves the busy colour
        // on.
        commands(h).TurnRight();
        QCOMPARE(h.messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
        QVERIFY(h.window->context().isBusyColour());
    }

    void saveOfTurnedJpegKeepsItsInformation()
    {
        ViewerHarness h;
        // Stored sideways by the camera: shown upright, 240 x 320.
        const QString picture = h.makePicture(QStringLiteral("camera.jpg"), QSize(320, 240));
        ExifFixture::Fields fields;
        fields.dateTimeOriginal = QStringLiteral("2019:05:04 18:22:01");
        fields.make = QStringLiteral("Lumivo Test Camera");
        fields.model = QStringLiteral("LT-200");
        fields.orientation = 6;
        QString error;
        QVERIFY2(ExifFixture::write(picture, fields, &error), qPrintable(error));
        QVERIFY(openOn(h, {picture}));
        QCOMPARE(mainView(h).picture().size(), QSize(240, 320));
        // The shown picture is held in the paging loader's cache before the save.
        QVERIFY(h.window->paging().loader().isCached(picture));

        // Turns the upright 240 by 320 picture right, to 320 by 240, then saves through the menu.
        commands(h).TurnRight();
        h.window->controls().mnuSave->trigger();

        QCOMPARE(h.messages.count(), 0);
        QCOMPARE(h.panel(3), QStringLiteral("Completed/Ready"));
        const ExifFixture::Fields kept = ExifFixture::read(picture);
        QCOMPARE(kept.dateTimeOriginal, fields.dateTimeOriginal);
        QCOMPARE(kept.make, fields.make);
        QCOMPARE(kept.model, fields.model);
        // The orientation field now reads 1, so the saved pixels are stored as shown and no reader
        // turns them again.
        QCOMPARE(kept.orientation, 1);
        // Read back as saved: turned once, not twice.
        const QImage saved = PictureReader::read(picture, &error);
        // Read back at 320 by 240, with its white quarter where the view shows it.
        QCOMPARE(saved.size(), QSize(320, 240));
        QCOMPARE(::whiteCorner(saved), ::whiteCorner(mainView(h).picture()));
        QVERIFY(mainView(h).isFitted());
        // The paging reads the changed file again.
        QVERIFY(!h.window->paging().loader().isCached(picture));
    }

    // A picture changed on disk (by the external editor, say) while another
    // one was shown: paging back shows it as it is now, and a turn and a
    // save work on that.
    void changedFileIsShownAndSavedAsItIsNow()
    {
        ViewerHarness h;
        // a is red and b green; a stays cached while b is shown.
        const QStringList pictures = {h.makePicture(QStringLiteral("a.jpg"), QSize(320, 240), Qt::red),
                                      h.makePicture(QStringLiteral("b.jpg"), QSize(320, 240), Qt::green)};
        QVERIFY(openOn(h, pictures));
        h.window->paging().Next();
        QVERIFY(h.waitShown(pictures[1]));
        QVERIFY(h.window->paging().loader().isCached(pictures[0]));
        // Rewrites a.jpg in blue while b is on screen, so the cached copy of a no longer matches
        // the file.
        h.makePicture(QStringLiteral("a.jpg"), QSize(320, 240), Qt::blue);   // edited outside

        h.window->paging().Previous();
        QVERIFY(h.waitShown(pictures[0]));
        // Corner 3 must be blue: paging back reads the file again instead of showing the cached
        // red copy.
        QVERIFY(near(cornerColours(mainView(h).picture()).value(3), qRgb(0, 0, 255)));
        commands(h).TurnRight();
        h.window->controls().mnuSave->trigger();
        QCOMPARE(h.messages.count(), 0);
        QString error;
        const QImage saved = PictureReader::read(pictures[0], &error);
        // The save worked on the blue picture: 320 by 240 turned to 240 by 320, corner 3 still
        // blue.
        QCOMPARE(saved.size(), QSize(240, 320));
        QVERIFY(near(cornerColours(saved).value(3), qRgb(0, 0, 255)));
    }

    // Save writes only over the file the shown picture was read from: a file
    // changed or replaced since stays as it is, and the user is told.
    void saveNeverWritesOverAChangedFile_data()
    {
        QTest::addColumn<bool>("replaced");   // else rewritten in place
        QTest::newRow("rewritten") << false;
        QTest::newRow("replaced") << true;
    }

    void saveNeverWritesOverAChangedFile()
    {
        QFETCH(bool, replaced);
        ViewerHarness h;
        const QString picture = h.makePicture(QStringLiteral("a.jpg"), QSize(320, 240), Qt::red);
        QVERIFY(openOn(h, {picture}));
        // Replaced puts a new file onto the path by rename, rewritten writes the same path in
        // place; both happen after the picture was shown.
        if (replaced) {
            const QString other = h.makePicture(QStringLiteral("other.jpg"), QSize(320, 240), Qt::blue);
            QVERIFY(QFile::remove(picture) && QFile::rename(other, picture));
        } else {
            h.makePicture(QStringLiteral("a.jpg"), QSize(320, 240), Qt::blue);
        }
        // The bytes after the outside change, which Save has to leave alone.
        const QByteArray edited = readFile(picture);

        commands(h).TurnRight();
        h.window->controls().mnuSave->trigger();
        // One message starting with the save-error text, and the file on disk unchanged.
        QCOMPARE(h.messages.count(), 1);
        QVERIFY(h.messages.last().startsWith(QStringLiteral("Error saving Imagefile '")));
        QCOMPARE(readFile(picture), edited);
    }

    void failedSaveLeavesFileWhole_data()
    {
        // The limit row saves a JPEG under a file-size limit and expects the system's EFBIG text;
        // the gif row opens the hand-made GIF and expects GIF in the message.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("disk full") << "limit" << QString::fromLocal8Bit(std::strerror(EFBIG));
        QTest::newRow("gif cannot be written") << "gif" << "GIF";
    }

    void failedSaveLeavesFileWhole()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reasonPart);
        ViewerHarness h;
        const bool gif = failure == QLatin1String("gif");
        const QString picture = gif ? h.dir.filePath(QStringLiteral("anim.gif"))
                                    : h.makePicture(QStringLiteral("a.jpg"), QSize(800, 600));
        if (gif)
            QVERIFY(writeFile(picture, kGif));
        const QByteArray bytes = readFile(picture);
        QVERIFY(openOn(h, {picture}));
        commands(h).TurnRight();
        const QImage turned = h.window->context().edit.Picture();

        {
            // The 1024-byte limit applies to the JPEG row only and ends with the block, right
            // after Save.
            std::optional<FileSizeLimit> limit;
            if (!gif)
                limit.emplace(1024);
            commands(h).Save();
        }

        QCOMPARE(h.messages.count(), 1);
        QVERIFY2(h.messages.last().startsWith(QStringLiteral("Error saving Imagefile '") + picture + "'"),
                 qPrintable(h.messages.last()));
        QVERIFY2(h.messages.last().contains(reasonPart), qPrintable(h.messages.last()));
        QCOMPARE(readFile(picture), bytes);
        // Exactly one file in the folder: no temporary or partial copy remains.
        QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // The turned working copy survives the failed save.
        QCOMPARE(h.window->context().edit.Picture(), turned);   // nothing is lost
        QCOMPARE(h.panel(3), QStringLiteral("Ready"));
    }

    void saveOverPngKeepsPng()
    {
        ViewerHarness h;
        const QString picture = h.dir.filePath(QStringLiteral("drawing.png"));
        // Written by Qt as PNG, so the turn and save go through a lossless format and pixels can
        // be compared exactly.
        QVERIFY(quarters(64, 32).save(picture, "PNG"));
        QVERIFY(openOn(h, {picture}));

        commands(h).TurnLeft();
        commands(h).Save();

        QCOMPARE(h.messages.count(), 0);
        // The file is still PNG after Save, and its pixels equal the source turned by −90 degrees;
        // both sides go to RGB32 so only pixels are compared.
        QCOMPARE(QImageReader::imageFormat(picture), QByteArray("png"));
        QCOMPARE(QImage(picture).convertToFormat(QImage::Format_RGB32),
                 quarters(64, 32).transformed(QTransform().rotate(-90)).convertToFormat(QImage::Format_RGB32));
    }

    void saveZoomedWritesTheShownPart_data()
    {
        QTest::addColumn<bool>("saveZoomed");
        QTest::newRow("SaveZoomed on") << true;
        QTest::newRow("SaveZoomed off") << false;
    }

    void saveZoomedWritesTheShownPart()
    {
        QFETCH(bool, saveZoomed);
        ViewerHarness h;
        h.settings->setText(QStringLiteral("SaveZoomed"), saveZoomed ? QStringLiteral("1") : QStringLiteral("0"));
        const QSize size(1600, 1200);
        const QString picture = h.makePicture(QStringLiteral("big.jpg"), size);
        QVERIFY(openOn(h, {picture}));
        ImageView& view = mainView(h);
        // At zoom 1 with the view centred on the corner, the shown part starts at (0,0) and is
        // smaller than 1600 by 1200.
        view.setZoom(1.0);
        view.centreOn(QPointF(0, 0));
        const QRect part = view.SizePicDisplayedPart();
        QCOMPARE(part.topLeft(), QPoint(0, 0));
        QVERIFY(part.width() < size.width() && part.height() < size.height());

        commands(h).Save();

        QString error;
        const QImage saved = PictureReader::read(picture, &error);
        // With SaveZoomed the file is cut to the shown part; without it the whole 1600 by 1200
        // picture is written.
        QCOMPARE(saved.size(), saveZoomed ? part.size() : size);
        // The white quarter is top left either way, since the shown part begins at the origin.
        QCOMPARE(::whiteCorner(saved), 0);
        // After Save the view shows the saved picture, fitted.
        QCOMPARE(view.picture().size(), saved.size());
        QVERIFY(view.isFitted());
    }

    void saveCroppedWritesAtFullQualityAndShowsTheCut()
    {
        ViewerHarness h;
        // JQuality 60, so a full-quality file can be told apart from a normal save.
        h.settings->setText(QStringLiteral("JQuality"), QStringLiteral("60"));
        const QSize size(1600, 1200);
        const QString picture = h.makePicture(QStringLiteral("big.jpg"), size);
        QVERIFY(openOn(h, {picture}));
        ImageView& view = mainView(h);
        view.setZoom(1.0);
        view.centreOn(QPointF(0, 0));
        const QRect part = view.SizePicDisplayedPart();

        h.window->controls().mnuSaveCropped->trigger();

        // Save cropped writes at quality 100 whatever JQuality says, and the view and the working
        // copy become the cut.
        QVERIFY(allQuantisersOne(readFile(picture)));
        QString error;
        QCOMPARE(PictureReader::read(picture, &error).size(), part.size());
        QCOMPARE(view.picture().size(), part.size());
        QCOMPARE(h.window->context().edit.Picture().size(), part.size());
        QVERIFY(view.isFitted());

        // Save then writes what the view shows, at JQuality.
        h.settings->setText(QStringLiteral("SaveZoomed"), QStringLiteral("1"));
        commands(h).Save();
        const QByteArray saved = readFile(picture);
        QVERIFY(!allQuantisersOne(saved));
        QCOMPARE(QImage::fromData(saved).size(), part.size());
        QCOMPARE(h.messages.count(), 0);
    }

    // A command given while the paging still decodes the picture (a reduced
    // preview on screen) works on the full picture.
    void commandsDuringLoadingUseTheFullPicture()
    {
        ViewerHarness h;
        QStringList pictures = h.makePictures(4);
        // Entry 2 is a large picture, so its decoding lasts long enough to be caught in progress.
        pictures[2] = h.makePicture(QStringLiteral("large.jpg"), QSize(2400, 1600));
        QVERIFY(openOn(h, pictures));
        // CurrentPicture 1 makes Next move to entry 2.
        h.state.CurrentPicture = 1;
        h.window->paging().Next();   // entry 2 is not among the prefetched neighbours

        QVERIFY(h.window->paging().isLoading());
        // Black and white is given while the loading is still running.
        commands(h).BlackAndWhite();
        // Nothing arriving later undoes the edit.
        QTRY_VERIFY_WITH_TIMEOUT(!h.window->paging().isLoading(), Patience::kOtherThreadMs);

        // The edit applies to entry 2 at its full 2400 by 1600, stays grey, and survives a Save at
        // that size.
        QCOMPARE(h.window->context().editPath, pictures[2]);
        QCOMPARE(h.window->context().edit.Picture().size(), QSize(2400, 1600));
        QCOMPARE(mainView(h).picture().size(), QSize(2400, 1600));
        QVERIFY(isGrey(mainView(h).picture()));
        commands(h).Save();
        QString error;
        QCOMPARE(PictureReader::read(pictures[2], &error).size(), QSize(2400, 1600));
    }

    // In the thumbnail mode Next shows the new picture in the small views
    // only; an edit then reads the current picture and never saves the
    // older working copy over it.
    void thumbnailModeEditsTheCurrentPicture()
    {
        ViewerHarness h;
        const QStringList pictures{h.makePicture(QStringLiteral("first.jpg"), QSize(320, 240)),
                                   h.makePicture(QStringLiteral("second.jpg"), QSize(200, 100), Qt::blue)};
        QVERIFY(openOn(h, pictures));
        const QByteArray first = readFile(pictures[0]);
        // Thumbnail mode; Next moves to the second picture and the test waits until its loading
        // ends.
        h.window->paging().setViewMode(ViewerPaging::Thumbnails);
        h.window->paging().Next();
        QTRY_VERIFY_WITH_TIMEOUT(!h.window->paging().isLoading(), Patience::kOtherThreadMs);
        QCOMPARE(h.state.CurrentPicture, 1);

        commands(h).TurnRight();
        commands(h).Save();

        QString error;
        // The second picture, 200 by 100, is saved turned to 100 by 200, while the first file
        // keeps its bytes.
        QCOMPARE(PictureReader::read(pictures[1], &error).size(), QSize(100, 200));
        QCOMPARE(readFile(pictures[0]), first);
        QCOMPARE(h.messages.count(), 0);
    }

    void editorGetsThePictureAsOneArgument()
    {
        ViewerHarness h;
        // Both the editor's folder and the picture's path hold spaces, to check that the path
        // reaches the editor as one argument.
        const QString tools = h.dir.filePath(QStringLiteral("my tools"));
        QVERIFY(QDir().mkpath(tools));
        const QString editor = tools + QStringLiteral("/record editor.sh");
        const QString record = tools + QStringLiteral("/args.txt");
        // The script writes the argument count and then each argument on its own line to a
        // temporary file, then renames it, so the record appears whole.
        QVERIFY(writeFile(editor, "#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\n"
                                  "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n"));
        // Owner read, write and execute, so the script can be started.
        QVERIFY(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        h.settings->setText(QStringLiteral("Editor"), editor);
        const QString picture = h.makePicture(QStringLiteral("my pictures/summer day.jpg"));
        QVERIFY(openOn(h, {picture}));

        QTest::mouseClick(h.window->controls().Edit, Qt::LeftButton);

        // Waits up to 20 seconds for the record to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 20000);
        // Exactly one argument, the picture path with its spaces intact.
        QCOMPARE(QString::fromUtf8(readFile(record)), QStringLiteral("1\n") + picture + QStringLiteral("\n"));
        QCOMPARE(h.messages.count(), 0);
    }

    void editorProblemsAreReported_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("message");
        QTest::newRow("no editor") << "" << kNoEditor;
        QTest::newRow("blank editor") << "  " << kNoEditor;
        // A path that leads to no program: the message names the path and points to the
        // configuration.
        QTest::newRow("missing program") << "/no/such/folder/editor"
                                         << "The External Editor '/no/such/folder/editor' could not be started. "
                                            "Please check its path in the Setup/Configuration.";
    }

    void editorProblemsAreReported()
    {
        QFETCH(QString, editor);
        QFETCH(QString, message);
        ViewerHarness h;
        h.settings->setText(QStringLiteral("Editor"), editor);
        QVERIFY(openOn(h, {h.makePicture(QStringLiteral("a.jpg"))}));
        // Calls the command directly; the message list must hold exactly the expected text.
        commands(h).EditExternally();
        QCOMPARE(h.messages.texts(), QStringList{message});
    }
};

// Runs the slots; the moc include supplies the meta-object for the class declared here.
QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
