/*
 * Tests the viewer's slide show and its Thumbs tab, each test on a ViewerHarness of its own. The
 * slide show tests cover the timer interval drawn from the slide time, the Running/Stopped button,
 * ticks that page forward and wrap, and ticks held back while an application-modal window is open.
 * The thumbnail tests cover four cases: the Thumbs tab fills the view once per list, and leaving
 * the tab stops further thumbnails. A replaced list refills at its next showing, and returning to
 * the single picture jumps to the selected thumbnail. The small helpers find the window's
 * ViewerSlideShow and ViewerThumbnails children and switch tabs.
 */
#include "ViewerHarness.h"
#include "core/thumbnails/ThumbnailCache.h"

#include "viewer/ViewerControls.h"
#include "viewer/ViewerOpeners.h"
#include "viewer/ViewerSlideShow.h"
#include "viewer/ViewerThumbnails.h"
#include "widgets/ImageView.h"
#include "widgets/ThumbnailView.h"
#include "support/Patience.h"

#include <QDialog>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

ViewerSlideShow& slideShow(LumivoViewer& window)
{
    return *window.findChild<ViewerSlideShow*>();
}

ViewerThumbnails& thumbnails(LumivoViewer& window)
{
    return *window.findChild<ViewerThumbnails*>();
}

// Chooses a tab as a click does; the tab's work runs once events are handled.
void chooseTab(LumivoViewer& window, int tab)
{
    window.controls().Tab1->setCurrentIndex(tab);
    QCoreApplication::processEvents();
}

} // namespace

class TestSlideShow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Thumbnails go to a cache of the test's own.
        QVERIFY(m_cache.isValid());
        // Set once, before any harness or ThumbnailCache is made; m_cache lives as long as the
        // test object, so the directory outlasts every test.
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
    }

    void intervalFromSlideTime_data()
    {
        QTest::addColumn<int>("ssTime");
        QTest::addColumn<int>("interval");
        // The interval is one second short of the slide time: 3 s gives (3 - 1) * 1000 = 2000 ms,
        // and 10 s gives 9000 ms.
        QTest::newRow("3 s") << 3 << 2000;
        QTest::newRow("5 s") << 5 << 4000;
        QTest::newRow("10 s") << 10 << 9000;
        // 1 s leaves 0 ms, and anything below that, as -4 further down, also yields 0.
        QTest::newRow("1 s: no ticks") << 1 << 0;
        // 39000 ms exceeds 32767, so the result must not pass through a 16-bit value.
        QTest::newRow("beyond 16 bits") << 40 << 39000;
        QTest::newRow("negative") << -4 << 0;
    }

    void intervalFromSlideTime()
    {
        QFETCH(int, ssTime);
        QFETCH(int, interval);
        QCOMPARE(ViewerSlideShow::intervalFor(ssTime), interval);
    }

    void buttonStartsAndStops_data()
    {
        QTest::addColumn<int>("ssTime");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("3") << 3 << 2000 << true;
        QTest::newRow("10") << 10 << 9000 << true;
        // A slide time of 0 is replaced by 3 on start, as checked below, and so ticks every 2000
        // ms.
        QTest::newRow("0 becomes 3") << 0 << 2000 << true;
        // The show counts as running while Timer1 stays stopped, since a 0 ms interval is not
        // used.
        QTest::newRow("1 runs without ticks") << 1 << 0 << false;
    }

    void buttonStartsAndStops()
    {
        QFETCH(int, ssTime);
        QFETCH(int, interval);
        QFETCH(bool, ticking);
        ViewerHarness h;
        LumivoViewer& w = h.open();
        h.setList(h.makePictures(2));
        const ViewerControls& ui = w.controls();
        QCOMPARE(ui.RunSlideShow->text(), QStringLiteral("Stopped"));
        h.state.SSTime = ssTime;

        QTest::mouseClick(ui.RunSlideShow, Qt::LeftButton);
        QCOMPARE(ui.RunSlideShow->text(), QStringLiteral("Running"));
        // Running shows a green style sheet, Stopped a red one.
        QVERIFY(ui.RunSlideShow->styleSheet().contains(QStringLiteral("rgb(0, 255, 0)")));
        QVERIFY(slideShow(w).isRunning());
        QCOMPARE(ui.Timer1->isActive(), ticking);
        if (ticking)
            QCOMPARE(ui.Timer1->interval(), interval);
        if (ssTime == 0)
            QCOMPARE(h.state.SSTime, 3);

        QTest::mouseClick(ui.RunSlideShow, Qt::LeftButton);
        QCOMPARE(ui.RunSlideShow->text(), QStringLiteral("Stopped"));
        QVERIFY(ui.RunSlideShow->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
        QVERIFY(!ui.Timer1->isActive());
        // Starting and stopping must raise no message.
        QVERIFY(h.messages.texts().isEmpty());
    }

    void noPicturesNoShow()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        QTest::mouseClick(w.controls().RunSlideShow, Qt::LeftButton);
        // With no list the click only shows the no-pictures message; the button and timer stay
        // off.
        QCOMPARE(h.messages.last(), QString::fromLatin1(kNoPicturesMessage));
        QCOMPARE(w.controls().RunSlideShow->text(), QStringLiteral("Stopped"));
        QVERIFY(!w.controls().Timer1->isActive());
    }

    // Ticks are driven by hand: the timer's own clock is not waited for.
    void ticksPageOnAndWrap()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        QTest::mouseClick(w.controls().RunSlideShow, Qt::LeftButton);
        QVERIFY(w.controls().Timer1->isActive());

        // Three pictures starting at 0: the ticks go to 1, 2, wrap to 0, then 1.
        for (const int expected : {1, 2, 0, 1}) {
            // Invoking the signal by name emits timeout at once, as the running timer would.
            QVERIFY(QMetaObject::invokeMethod(w.controls().Timer1, "timeout"));
            QVERIFY(h.waitShown(pictures[expected]));
            QCOMPARE(h.state.CurrentPicture, expected);
        }
    }

    void ticksWaitWhileModalWindowIsOpen()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        QTest::mouseClick(w.controls().RunSlideShow, Qt::LeftButton);

        QDialog picker(&w);
        picker.setWindowModality(Qt::ApplicationModal);
        picker.show();
        // Waits until the dialog really is the active modal widget before ticking.
        QTRY_VERIFY(QApplication::activeModalWidget() == &picker);
        // Neither tick may change the picture while the dialog is modal, yet the timer stays
        // active so the show goes on once it closes.
        slideShow(w).tick();
        slideShow(w).tick();
        // Gives any wrongly started load time to show before the picture and panel are checked.
        QTest::qWait(50);
        QCOMPARE(h.state.CurrentPicture, 0);
        QCOMPARE(h.panel(2), pictures[0]);
        QVERIFY(w.controls().Timer1->isActive());

        picker.close();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Once the modal window is gone, one tick is enough to move on to picture 1.
        slideShow(w).tick();
        QVERIFY(h.waitShown(pictures[1]));
    }

    void thumbnailsTabFillsOnce_data()
    {
        QTest::addColumn<QString>("thumbSize");
        QTest::addColumn<QSize>("box");
        // A missing or zero size falls back to 128; the height is 60% of the width, rounded: 128 *
        // 0.6 = 76.8 gives 77, 200 gives 120.
        QTest::newRow("missing") << "" << QSize(128, 77);
        QTest::newRow("100") << "100" << QSize(100, 60);
        QTest::newRow("zero") << "0" << QSize(128, 77);
        QTest::newRow("200") << "200" << QSize(200, 120);
    }

    void thumbnailsTabFillsOnce()
    {
        QFETCH(QString, thumbSize);
        QFETCH(QSize, box);
        ViewerHarness h;
        h.settings->setText(QStringLiteral("ThumbSize"), thumbSize);
        h.settings->setText(QStringLiteral("ThumbShowSize"), QStringLiteral("1"));
        const QStringList pictures = h.makePictures(5);
        LumivoViewer& w = h.open();
        h.setList(pictures);
        ThumbnailView& view = *w.controls().THBImgThumb1;
        QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);

        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QCOMPARE(w.paging().viewMode(), int(ViewerPaging::Thumbnails));
        QVERIFY(h.state.ThumbsFilled);
        QCOMPARE(view.thumbnails().files(), pictures);
        QCOMPARE(QSize(view.ThumbWidth(), view.ThumbHeight()), box);
        QVERIFY(view.ThumbShowName());
        QVERIFY(view.ThumbShowSize());
        QVERIFY(!view.ThumbShowCaption());
        // With no font settings written, the view is expected to carry these caption, name and
        // size fonts.
        QCOMPARE(view.ThumbCaptionFont().pointSize(), 20);
        QVERIFY(view.ThumbCaptionFont().bold() && view.ThumbCaptionFont().underline());
        QVERIFY(view.ThumbNameFont().italic());
        QCOMPARE(view.ThumbSizeFont().family(), QStringLiteral("Courier New"));

        // When every thumbnail is there the tab strip turns green.
        QVERIFY(loaded.wait(Patience::kOtherThreadMs));
        // autoFillBackground must be on as well, since a widget only paints its palette background
        // when it is set.
        QCOMPARE(w.controls().Tab1->tabBar()->palette().color(QPalette::Window), QColor(0, 255, 0));
        QVERIFY(w.controls().Tab1->tabBar()->autoFillBackground());

        // Back and forth again: the same list is not filled again.
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        QCOMPARE(w.paging().viewMode(), int(ViewerPaging::SinglePicture));
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        // Leaves time for a second fill to start; a repeat would raise the signal count above one.
        QTest::qWait(20);
        QCOMPARE(loaded.count(), 1);
    }

    // Leaving the Thumbs tab stops the thumbnails: the one being made comes,
    // no other is begun; back on the tab, the rows on screen and around
    // them are made, each once.
    void thumbnailsStopWhenTheTabIsLeft()
    {
        ViewerHarness h;
        // Sixty small pictures, so the wanted rows around the screen may end before the list does.
        const QStringList pictures = h.makePictures(60, QSize(64, 48));
        LumivoViewer& w = h.open();
        h.setList(pictures);
        ThumbnailView& view = *w.controls().THBImgThumb1;
        ThumbnailLoader& loader = view.thumbnails().loader();
        QMutex mutex;
        QStringList made;
        QSemaphore gate;
        // Releases the gate on every exit, failed checks included, so no worker stays blocked in
        // acquire after the test.
        const auto letGo = qScopeGuard([&gate] { gate.release(1000); });
        const ThumbnailCache cache;
        // One thread keeps at most one thumbnail in progress, so the order in made is the order
        // begun.
        loader.setMaxThreads(1);
        // Each call records its path under the mutex and then blocks on the gate, so the test
        // decides when a thumbnail may finish; cache is copied into the lambda.
        loader.setMaker([&, cache](const QString& path) {
            {
                const QMutexLocker lock(&mutex);
                made << path;
            }
            gate.acquire();
            return cache.thumbnail(path, ThumbnailCache::Flavour::Normal);
        });
        // Returns a copy taken under the mutex, since made is appended from the loader thread.
        const auto madeNow = [&] {
            const QMutexLocker lock(&mutex);
            return made;
        };
        QSignalSpy loaded(&view, &ThumbnailView::allThumbsLoaded);

        chooseTab(w, ViewerThumbnails::ThumbsTab);
        // The first thumbnail has begun and is now held at the gate.
        QTRY_COMPARE_WITH_TIMEOUT(madeNow().size(), 1, Patience::kOtherThreadMs);
        QCOMPARE(madeNow().first(), pictures.first());
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        // Let go only after leaving the tab: row 0 must finish as Made, while nothing further may
        // be begun.
        gate.release(1000);
        const auto state = [&view](int row) {
            return ThumbnailModel::State(view.thumbnails().index(row).data(ThumbnailModel::StateRole).toInt());
        };
        QTRY_COMPARE_WITH_TIMEOUT(state(0), ThumbnailModel::State::Made, Patience::kOtherThreadMs);
        // Leaves the loader time to begin another thumbnail if it wrongly would, before the count
        // is checked.
        QTest::qWait(100);
        QCOMPARE(madeNow().size(), 1);
        QCOMPARE(state(1), ThumbnailModel::State::Waiting);
        QCOMPARE(loaded.count(), 0);

        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QVERIFY(loaded.wait(Patience::kOtherThreadMs));
        QCOMPARE(w.controls().Tab1->tabBar()->palette().color(QPalette::Window), QColor(0, 255, 0));
        // wantedFirst and wantedLast bound the rows the loader wants made once the tab is back.
        const int first = loader.wantedFirst();
        const int last = loader.wantedLast();
        QCOMPARE(first, 0);
        // Rows 0 to last, in order and each once, so row 0 from before is not made again; with
        // last = 20 this is the first 21 paths.
        QCOMPARE(madeNow(), pictures.mid(0, last + 1));
        QCOMPARE(state(last), ThumbnailModel::State::Made);
        // Checked only when the wanted rows end before the list does; the row after them stays
        // unmade.
        if (last + 1 < pictures.size())
            QCOMPARE(state(last + 1), ThumbnailModel::State::Waiting);
    }

    void replacedListIsFilledAtNextShowing()
    {
        ViewerHarness h;
        const QStringList first = h.makePictures(4);
        LumivoViewer& w = h.open();
        h.setList(first);
        ThumbnailView& view = *w.controls().THBImgThumb1;
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QCOMPARE(view.thumbnails().rowCount(), 4);

        // A replaced list while the thumbnails are on screen: filled at once.
        const QStringList second = first.mid(1, 2);
        // second holds the middle two pictures, rows 1 and 2 of first.
        h.state.setPictures(second);
        thumbnails(w).listReplaced();
        QCOMPARE(view.thumbnails().files(), second);

        // Replaced while the single picture is shown: filled when the tab is chosen.
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        h.state.setPictures(first.mid(0, 1));
        thumbnails(w).listReplaced();
        // The flag drops and the view keeps the old list until the Thumbs tab is chosen.
        QVERIFY(!h.state.ThumbsFilled);
        QCOMPARE(view.thumbnails().files(), second);
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QCOMPARE(view.thumbnails().files(), first.mid(0, 1));
        QVERIFY(h.state.ThumbsFilled);

        // An entry changed without a word (a picture moved by a user button).
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        // Written into the list directly with no listReplaced call; the next showing of the tab is
        // still expected to pick it up.
        h.state.PictureList[0] = first[3];
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QCOMPARE(view.thumbnails().files(), QStringList{first[3]});
    }

    // Browse replaces the list: the thumbnails on screen follow at once.
    void browseRefillsThumbnailsOnScreen()
    {
        ViewerHarness h;
        const QStringList pictures = h.makePictures(4);
        LumivoViewer& w = h.open();
        h.setList(pictures.mid(0, 2));
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        const QStringList chosen = pictures.mid(2, 2);
        // Stands in for the file dialog: it sets the list and reports that a choice was made.
        w.openers().setPicturePicker([&h, &chosen] {
            h.setList(chosen);
            return true;
        });
        w.openers().Browse();
        QCOMPARE(w.controls().THBImgThumb1->thumbnails().files(), chosen);
        QVERIFY(h.state.ThumbsFilled);
    }

    void singleTabShowsSelectedThumbnail_data()
    {
        // Each row gives the picture shown, the thumbnail row selected and the picture expected
        // after returning to the single tab.
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expected");
        QTest::newRow("4th") << 0 << 3 << 3;
        QTest::newRow("first") << 2 << 0 << 0;
        // On the last picture Next wraps first; the jump waits for the next Next.
        QTest::newRow("from the last") << 5 << 3 << 0;
    }

    void singleTabShowsSelectedThumbnail()
    {
        QFETCH(int, shown);
        QFETCH(int, selected);
        QFETCH(int, expected);
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(6);
        QVERIFY(!pictures.isEmpty());
        if (shown != 0) {
            // JumpTo takes a 1-based number, so shown 2 is typed as "3" and Next goes there.
            w.controls().JumpTo->setText(QString::number(shown + 1));
            w.paging().Next();
            QVERIFY(h.waitShown(pictures[shown]));
        }

        chooseTab(w, ViewerThumbnails::ThumbsTab);
        ThumbnailView& view = *w.controls().THBImgThumb1;
        view.selectRow(selected);
        // selectedName gives only the file name, without the folder.
        QCOMPARE(thumbnails(w).selectedName(), QFileInfo(pictures[selected]).fileName());
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        QVERIFY(h.waitShown(pictures[expected]));
        QCOMPARE(h.state.CurrentPicture, expected);
        // Panel 1 shows the 1-based position over the count with a backslash, so expected 3 gives
        // "4\6".
        QCOMPARE(h.panel(1), QStringLiteral("%1\\6").arg(expected + 1));
    }

    void sameNameInTwoFoldersGoesToTheFirst()
    {
        ViewerHarness h;
        // The second and third pictures share a file name in different folders; the third differs
        // in size and colour from the others.
        const QStringList pictures = {h.makePicture(QStringLiteral("a/x.jpg")),
                                      h.makePicture(QStringLiteral("b/same.jpg")),
                                      h.makePicture(QStringLiteral("c/same.jpg"), QSize(320, 240), Qt::blue)};
        LumivoViewer& w = h.open();
        h.setList(pictures);
        w.paging().Next();
        QVERIFY(h.waitShown(pictures[0]));
        // Row 2 yields the bare name, which the second row carries as well.
        QCOMPARE(thumbnails(w).FileNameOf(2), QStringLiteral("same.jpg"));

        chooseTab(w, ViewerThumbnails::ThumbsTab);
        w.controls().THBImgThumb1->selectRow(2);
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        // Selecting row 2 lands on pictures[1], the first entry carrying the selected name.
        QVERIFY(h.waitShown(pictures[1]));
    }

    void singleTabWithoutSelectionStays()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        chooseTab(w, ViewerThumbnails::SingleImageTab);
        // Leaving the tab with nothing selected keeps picture 0, leaves JumpTo empty and keeps the
        // panel on the first picture.
        QTest::qWait(50);
        QCOMPARE(h.state.CurrentPicture, 0);
        QVERIFY(w.controls().JumpTo->text().isEmpty());
        QCOMPARE(h.panel(2), pictures[0]);
    }

    // With the thumbnails tab active, the show pages through the small views.
    void showInThumbnailModeFillsSmallViews()
    {
        ViewerHarness h;
        LumivoViewer& w = h.open();
        const QStringList pictures = h.showFirst(3);
        QVERIFY(!pictures.isEmpty());
        chooseTab(w, ViewerThumbnails::ThumbsTab);
        QTest::mouseClick(w.controls().RunSlideShow, Qt::LeftButton);
        slideShow(w).tick();
        // After one tick in Thumbs mode the first small view must receive a picture, and panel 2
        // must name pictures[1].
        ImageView& newest = *w.controls().smallViews.first();
        QTRY_VERIFY_WITH_TIMEOUT(!newest.picture().isNull(), Patience::kOtherThreadMs);
        QTRY_COMPARE_WITH_TIMEOUT(h.panel(2), pictures[1], Patience::kOtherThreadMs);
    }

private:
    QTemporaryDir m_cache;
};

QTEST_MAIN(TestSlideShow)
#include "tst_slideshow.moc"
