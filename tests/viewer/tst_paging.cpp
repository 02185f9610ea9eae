/*
 * Each test builds its own ViewerHarness on the stack, opens the window, sets a list of pictures
 * and drives ViewerPaging through Next, Previous, Reload, regions or key events. It then checks
 * CurrentPicture, the status panels, the edit copy in the context and the image views. Pictures
 * decode away from the GUI thread, so results are awaited with waitShown or with QTRY checks
 * bounded by Patience::kOtherThreadMs. pictureShown carries a path and a flag, and a false flag
 * marks a preview shown before the picture itself.
 */
#include "ViewerHarness.h"

#include "support/SpecialFiles.h"
#include "support/TestPictures.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

class TestPaging : public QObject {
    Q_OBJECT

private slots:
    void firstNextShowsFirstPicture()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(5);
        LumivoViewer& w = h.open();
        h.setList(pictures);
        h.state.CurrentPicture = 3;   // a picker resets the list: entry 0 comes first
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[0]));
        // Panel 1 reads "position\count" with a 1-based position, so entry 0 of 5 shows as 1\5.
        QCOMPARE(h.panel(1), QStringLiteral("1\\5"));
        QCOMPARE(h.panel(3), QStringLiteral("Ready"));
        QVERIFY(!w.context().isBusyColour());
        QVERIFY(h.state.ListReady);
        QCOMPARE(w.controls().ToPrint->toolTip(), h.state.PrintDirectory);
        // The edit copy holds the decoded picture, which must be 320 wide here.
        QCOMPARE(w.context().edit.Width(), 320);
    }

    // There are 5 pictures, indices 0 to 4. A JumpTo text is a 1-based entry number: "4" from
    // entry 1 goes to index 3, and "3.5" goes to index 2 because the fraction is dropped. Used
    // jump text is cleared. From the last entry, Next wraps to 0 and keeps the jump text ("3").
    // Text that is not a number, "x", leaves the entry at 2 and is cleared.
    void stepsAndWraps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("jump");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("jumpAfter");
        QTest::newRow("next") << 1 << true << "" << 2 << "";
        QTest::newRow("next wraps") << 4 << true << "" << 0 << "";
        QTest::newRow("previous") << 2 << false << "" << 1 << "";
        QTest::newRow("previous wraps") << 0 << false << "" << 4 << "";
        QTest::newRow("jump") << 1 << true << "4" << 3 << "";
        QTest::newRow("jump back") << 3 << false << "2" << 1 << "";
        QTest::newRow("jump half") << 0 << true << "3.5" << 2 << "";
        QTest::newRow("jump kept at the end") << 4 << true << "3" << 0 << "3";
        QTest::newRow("not a number") << 2 << true << "x" << 2 << "";
    }

    void stepsAndWraps()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(QString, jump);
        QFETCH(int, to);
        QFETCH(QString, jumpAfter);
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(5);
        QVERIFY(!pictures.isEmpty());
        h.state.CurrentPicture = from;
        w.controls().JumpTo->setText(jump);
        // Previous honours JumpTo too, as the "jump back" row (3 to 1) shows.
        forward ? w.paging().Next() : w.paging().Previous();
        QVERIFY(h.waitShown(pictures[to]));
        QCOMPARE(h.state.CurrentPicture, to);
        QCOMPARE(w.controls().JumpTo->text(), jumpAfter);
        QCOMPARE(h.panel(1), QStringLiteral("%1\\5").arg(to + 1));
    }

    void emptyListAsksForPictures()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        // With an empty list already marked ready, Next raises kNoPicturesMessage and the busy
        // colour stays on.
        h.state.ListReady = true;
        w.paging().Next();
        QCOMPARE(h.messages.last(), QString::fromLatin1(kNoPicturesMessage));
        QVERIFY(w.context().isBusyColour());
        h.messages.clear();
        h.state.ListReady = false;   // a fresh empty list: the first-picture path
        w.paging().Previous();
        // On the first-picture path an empty list only shows 1\0 in panel 1 and raises no message.
        QCOMPARE(h.panel(1), QStringLiteral("1\\0"));
        QVERIFY(h.messages.texts().isEmpty());
    }

    void unreadablePictureKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("kind");     // what lies at the path
        QTest::addColumn<QString>("reason");   // a part of the reported error
        // An empty reason matches any text, since every string contains the empty string, so the
        // plain-file row only checks the message's opening.
        QTest::newRow("not a picture") << "file" << QString();
        QTest::newRow("named pipe") << "pipe" << "not an ordinary file";
        QTest::newRow("far larger than memory") << "sparse" << "too large";
    }

    // The broken path is inserted as entry 1, between two good pictures. Stepping onto it must
    // raise exactly one error that names the path and the reason. The window must return to idle
    // and keep showing entry 0, while CurrentPicture still moves to 1, so the next Next reaches
    // entry 2.
    void unreadablePictureKeepsTheOldOne()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ViewerHarness h;
        QStringList pictures = h.makePictures(2);
        const QString broken = h.dir.filePath(QStringLiteral("broken.jpg"));
        // Made after the window's harness, so gone before it: a reader left
        // waiting on the pipe is let go before the window waits for it.
        std::unique_ptr<NamedPipe> pipe;
        if (kind == QLatin1String("file"))
            QVERIFY(TestPictures::writeFile(broken, "not a picture"));
        else if (kind == QLatin1String("pipe"))
            QVERIFY((pipe = std::make_unique<NamedPipe>(broken))->isValid());
        else
            QVERIFY(makeSparseJpeg(broken, qint64(64) << 30));
        pictures.insert(1, broken);
        LumivoViewer& w = h.open();
        h.setList(pictures);
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[0]));
        w.paging().Next();
        QTRY_VERIFY_WITH_TIMEOUT(!h.messages.texts().isEmpty(), Patience::kOtherThreadMs);
        QVERIFY(h.messages.last().startsWith(QStringLiteral("Error loading Imagefile '") + broken
                                             + QStringLiteral("'\r\n")));
        QVERIFY2(h.messages.last().contains(reason), qPrintable(h.messages.last()));
        QCOMPARE(h.messages.count(), 1);
        // The window is idle again.
        QCOMPARE(h.panel(3), QStringLiteral("Ready"));
        QVERIFY(!w.context().isBusyColour());
        QCOMPARE(w.context().editPath, pictures[0]);   // the old picture stays
        QCOMPARE(h.state.CurrentPicture, 1);
        w.paging().Next();                               // steps on from the failed entry
        QVERIFY(h.waitShown(pictures[2]));
    }

    // The neighbours are decoded ahead: Next shows the picture at once.
    void prefetchedNeighbourShowsAtOnce()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(4, QSize(1600, 1200));
        QVERIFY(!pictures.isEmpty());
        // The wait lasts until entry 1 has been decoded in the background. Only then does Next
        // find it in the loader's cache.
        QTRY_VERIFY_WITH_TIMEOUT(w.paging().loader().isCached(pictures[1]), Patience::kOtherThreadMs);
        w.paging().Next();
        QCOMPARE(w.context().editPath, pictures[1]);    // no wait at all
        QVERIFY(w.context().viewShowsCurrent);
        // The cache holds no more than three decoded pictures.
        QVERIFY(w.paging().loader().cachedCount() <= 3);
    }

    // Two quick presses move two pictures, and a slow load never replaces
    // the newer picture.
    void quickPressesCountAndLateLoadsAreDropped()
    {
        // JumpTo "4" makes the first Next go to index 3, which is not prefetched. The second Next
        // steps on to 4 before 3 has decoded. The 300 ms wait lets the late decode of 3 finish,
        // and it must not replace picture 4 in the edit copy or in panel 2.
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(6, QSize(2400, 1800));
        QVERIFY(!pictures.isEmpty());
        w.controls().JumpTo->setText(QStringLiteral("4"));
        w.paging().Next();   // a jump: not prefetched
        w.paging().Next();
        QCOMPARE(h.state.CurrentPicture, 4);
        QVERIFY(h.waitShown(pictures[4]));
        QTest::qWait(300);
        QCOMPARE(w.context().editPath, pictures[4]);
        QCOMPARE(h.panel(2), pictures[4]);
    }

    void reloadShowsTheFileAsStored()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        // Entry 0's file on disk is rewritten at 200x100. Reload must read it again rather than
        // reuse a cached decode, so both the edit copy and the main view end up 200 wide.
        h.makePicture(QStringLiteral("pic00.jpg"), QSize(200, 100), Qt::blue);   // changed outside
        w.paging().Reload();
        QTRY_COMPARE_WITH_TIMEOUT(w.context().edit.Width(), 200, Patience::kOtherThreadMs);
        QCOMPARE(w.controls().THBImage1->picture().width(), 200);
    }

    void regionWithAListedPathJumpsThere()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(4);
        QVERIFY(!pictures.isEmpty());
        ImageView& view = *w.controls().THBImage1;
        // Both regions are the same triangle; only the path attached to each differs.
        const int other = view.addRegion({{0, 0}, {10, 0}, {10, 10}}, QStringLiteral("/not/listed.jpg"));
        const int id = view.addRegion({{0, 0}, {10, 0}, {10, 10}}, pictures[2]);
        // A region whose path is not in the list is ignored, so the entry stays at 0.
        emit view.pointerOverRegion(other, 1, 1);
        QCOMPARE(h.state.CurrentPicture, 0);
        emit view.pointerOverRegion(id, 1, 1);
        QVERIFY(h.waitShown(pictures[2]));
        // Jumping through a region removes all regions from the view.
        QCOMPARE(view.regionCount(), 0);
    }

    void thumbnailModeFillsTheStripNewestFirst()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(4);
        QVERIFY(!pictures.isEmpty());
        // Tab index 1 is the thumbnail mode. Each new picture goes into the strip of small views,
        // while THBImage1 keeps what it showed before.
        w.controls().Tab1->setCurrentIndex(1);
        const QImage before = w.controls().THBImage1->picture();
        for (int i = 0; i < 3; ++i) {
            w.paging().Next();
            QTRY_COMPARE_WITH_TIMEOUT(h.panel(2), pictures[i + 1], Patience::kOtherThreadMs);
        }
        const QList<ImageView*>& strip = w.controls().smallViews;
        auto colourOf = [](const ImageView* v) {
            const QImage& p = v->picture();
            return p.isNull() ? QColor() : p.pixelColor(p.width() - 1, p.height() - 1);
        };
        for (int i = 0; i < 3; ++i) {
            // The test expects picture n to have hue n*37 mod 360 at its bottom-right pixel,
            // newest first. After three Next calls, strip[0] holds picture 3 (111), strip[1]
            // picture 2 (74) and strip[2] picture 1 (37), each within 8 degrees. strip[3] stays
            // empty.
            const int expected = ((3 - i) * 37) % 360;
            QVERIFY2(qAbs(colourOf(strip[i]).hue() - expected) <= 8, qPrintable(QString::number(i)));
        }
        QVERIFY(strip[3]->picture().isNull());
        QCOMPARE(w.controls().THBImage1->picture(), before);   // the main view is not touched
    }

    // Holding an arrow key pages faster than pictures decode: every position
    // shows the preview its camera stored, upright, without waiting for the
    // picture; the picture of the position where the key is let go follows.
    void heldKeyShowsEveryPosition()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QStringList pictures;
        QRandomGenerator random(7);
        for (int i = 0; i < 6; ++i) {
            // Grain makes the picture slow to decode, as a camera's is.
            QImage grain(2400, 1600, QImage::Format_RGB32);
            for (int y = 0; y < grain.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
                for (int x = 0; x < grain.width(); ++x)
                    line[x] = random.generate() | 0xff000000u;
            }
            const int orientation = i % 3 == 2 ? 6 : 1;
            const QString path = h.dir.filePath(QStringLiteral("camera%1.jpg").arg(i));
            const QImage thumbnail = TestPictures::letterboxed(grain, QSize(160, 120));
            QVERIFY(TestPictures::writeFile(
                path, TestPictures::withThumbnail(TestPictures::jpegBytes(grain, 90), thumbnail, orientation)));
            pictures << path;
        }
        h.setList(pictures);
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[0]));

        QSignalSpy shown(&w.paging(), &ViewerPaging::pictureShown);
        int previews = 0;
        for (int i = 1; i < pictures.size(); ++i) {
            shown.clear();
            // The key goes to the focused widget when there is one, as a real key press would.
            QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
            // The fifth argument marks the press as auto-repeated, which is how a held key reaches
            // the window.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &press);
            // CurrentPicture moves as soon as the press is handled, before any decoding.
            QCOMPARE(h.state.CurrentPicture, i);
            // Something of the new position is on screen before the next press.
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), Patience::kOtherThreadMs);
            QCOMPARE(shown.first().at(0).toString(), pictures[i]);
            QCOMPARE(h.panel(2), pictures[i]);
            if (!shown.first().at(1).toBool()) {
                ++previews;
                const QImage& painted = w.controls().THBImage1->picture();
                // A preview of entries 2 and 5 must already be upright, which means portrait.
                QCOMPARE(painted.height() > painted.width(), i % 3 == 2);
            }
        }
        QVERIFY(previews > 0);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &release);
        QVERIFY(h.waitShown(pictures.last()));
        // Entry 5 has orientation 6, so its 2400x1600 picture is shown as 1600 wide and 2400 high.
        QCOMPARE(w.context().edit.Picture().size(), QSize(1600, 2400));   // orientation 6
    }
};

QTEST_MAIN(TestPaging)
#include "tst_paging.moc"
