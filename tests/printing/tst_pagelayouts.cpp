/*
 * Tests PageLayouts' page geometry without widgets. It covers half-to-even rounding, the minimum
 * paper check, the boxes each layout puts on a page, and the cut that trims a picture's displayed
 * part to its box's shape. It also covers place(), which combines cut and boxes and scales the
 * result from twips to device pixels. Sizes are in twips, 1440 to the inch, and Box holds left,
 * top, right and bottom edges.
 */
#include "printing/PageLayouts.h"

#include <QTest>

using Box = PageLayouts::Box;

namespace {

const QSize kLetter(12240, 15840);  // 8.5 x 11 inches

// Gives the displayed parts of slots 1 to 4; a default, null QRect marks an empty slot, which
// place() skips.
std::array<QRect, 4> parts(const QRect& one, const QRect& two = {}, const QRect& three = {},
                           const QRect& four = {})
{
    return {one, two, three, four};
}

} // namespace

class PageLayoutsTest : public QObject {
    Q_OBJECT
private slots:
    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        // Only exact halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, -2.5 to -2; 2.6
        // rounds up as usual.
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("2.6") << 2.6 << 3;
        // 2262.857 is 15840 / 7, one wallet row on Letter, which the grid rounds to 2263.
        QTest::newRow("2262.857") << 2262.857 << 2263;
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(PageLayouts::roundHalfEven(value), rounded);
    }

    void paperCheck_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<bool>("fits");
        // 10080 x 14400 twips is 7 x 10 in, the smallest page accepted; width and height are each
        // checked, so one twip short on either side fails.
        QTest::newRow("exactly 7 x 10 in") << QSize(10080, 14400) << true;
        QTest::newRow("one twip narrower") << QSize(10079, 14400) << false;
        QTest::newRow("one twip shorter") << QSize(10080, 14399) << false;
        QTest::newRow("letter") << kLetter << true;
        QTest::newRow("4 x 6 in card") << QSize(5760, 8640) << false;
    }
    void paperCheck()
    {
        QFETCH(QSize, page);
        QFETCH(bool, fits);
        QCOMPARE(PageLayouts::paperFits(page), fits);
    }

    void boxesOnLetter()
    {
        const auto threeByFive = PageLayouts::boxes(PageLayouts::ThreeByFive, kLetter);
        QCOMPARE(threeByFive.size(), 4);
        // Box 1 runs from 0.75 in across and 0.5 in down to the page centre (12240 / 2, 15840 /
        // 2): 5040 x 7200 twips, 3.5 x 5 in. Box 4 starts at that centre.
        QCOMPARE(threeByFive.at(0).box, (Box{1080, 720, 6120, 7920}));
        QCOMPARE(threeByFive.at(3).slot, 4);
        QCOMPARE(threeByFive.at(3).box, (Box{6120, 7920, 11160, 15120}));

        const auto fourBySix = PageLayouts::boxes(PageLayouts::FourBySix, kLetter);
        QCOMPARE(fourBySix.size(), 3);
        // Two upright 4 x 6 in boxes side by side, 5760 x 8640 twips each, with the lying 6 x 4 in
        // box below them from 8640 down.
        QCOMPARE(fourBySix.at(0).box, (Box{360, 0, 6120, 8640}));
        QCOMPARE(fourBySix.at(1).box, (Box{6120, 0, 11880, 8640}));
        // The lying picture starts at the first one's left edge, not centred.
        QCOMPARE(fourBySix.at(2).box, (Box{360, 8640, 9000, 14400}));

        const auto fiveBySeven = PageLayouts::boxes(PageLayouts::FiveBySeven, kLetter);
        QCOMPARE(fiveBySeven.at(1).box, (Box{0, 7200, 10080, 14400}));
        QCOMPARE(PageLayouts::boxes(PageLayouts::EightByTen, kLetter).at(0).box, (Box{0, 0, 11520, 14400}));
    }

    void centreOfAnOddPageRoundsToEven()
    {
        // W / 2 = 6120.5 rounds to 6120, H / 2 = 7920.5 to 7920.
        const auto boxes = PageLayouts::boxes(PageLayouts::ThreeByFive, QSize(12241, 15841));
        QCOMPARE(boxes.at(0).box, (Box{1080, 720, 6120, 7920}));
    }

    void walletGrid()
    {
        // 4 columns by 7 rows gives 28 cells, each 12240 / 4 = 3060 wide and 15840 / 7 rounded to
        // 2263 high. The last row starts at 6 x 2262.857 = 13577.14, rounded to 13577, and ends at
        // the page edge.
        const auto cells = PageLayouts::boxes(PageLayouts::Wallet, kLetter, 4, 7);
        QCOMPARE(cells.size(), 28);
        QCOMPARE(cells.first().box, (Box{0, 0, 3060, 2263}));
        QCOMPARE(cells.last().box, (Box{9180, 13577, 12240, 15840}));
        // Row by row: the fifth cell starts the second row.
        QCOMPARE(cells.at(4).box.left, 0);
        QCOMPARE(cells.at(4).box.top, 2263);
        for (const auto& cell : cells)
            QCOMPARE(cell.slot, 1);
        // Zero columns give no cells at all.
        QVERIFY(PageLayouts::boxes(PageLayouts::Wallet, kLetter, 0, 7).isEmpty());
    }

    void cutRule_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QRect>("displayed");
        QTest::addColumn<QRect>("cut");
        // A 2 : 1 part in the lying 7 : 5 box keeps its top left and becomes 700 x 7 / 5 = 980
        // wide.
        QTest::newRow("5x7 too wide loses its right part")
            << int(PageLayouts::FiveBySeven) << 1 << QRect(100, 50, 1400, 700) << QRect(100, 50, 980, 700);
        QTest::newRow("4x6 upright too tall loses its bottom")
            << int(PageLayouts::FourBySix) << 1 << QRect(0, 0, 400, 1000) << QRect(0, 0, 400, 600);
        // Each slot trims in one direction only: an upright 4 x 6 slot cuts a part that is too
        // tall, a lying one a part that is too wide, and the other mismatch and squares are left
        // whole.
        QTest::newRow("4x6 upright, too wide: uncut")
            << int(PageLayouts::FourBySix) << 2 << QRect(0, 0, 1000, 400) << QRect(0, 0, 1000, 400);
        QTest::newRow("4x6 lying too wide")
            << int(PageLayouts::FourBySix) << 3 << QRect(10, 20, 1000, 400) << QRect(10, 20, 600, 400);
        QTest::newRow("4x6 lying too tall: uncut")
            << int(PageLayouts::FourBySix) << 3 << QRect(0, 0, 400, 1000) << QRect(0, 0, 400, 1000);
        QTest::newRow("3x5 square: uncut")
            << int(PageLayouts::ThreeByFive) << 4 << QRect(0, 0, 600, 600) << QRect(0, 0, 600, 600);
        // round(1001 x 3.5) = 3504 (3503.5 to even); 3504 - 3500 = 4; 4 / 3.5 rounds to 1.
        QTest::newRow("3x5 too tall, halves rounded")
            << int(PageLayouts::ThreeByFive) << 1 << QRect(0, 0, 700, 1001) << QRect(0, 0, 700, 1000);
        // 350 x 5 / 3.5 = 500 twips of height kept.
        QTest::newRow("3x5 too tall")
            << int(PageLayouts::ThreeByFive) << 2 << QRect(0, 0, 350, 1000) << QRect(0, 0, 350, 500);
        QTest::newRow("5x7 square: uncut")
            << int(PageLayouts::FiveBySeven) << 2 << QRect(0, 0, 600, 600) << QRect(0, 0, 600, 600);
        QTest::newRow("8x10 too tall")
            << int(PageLayouts::EightByTen) << 1 << QRect(0, 0, 800, 2000) << QRect(0, 0, 800, 1000);
        // Wallet cells cut to the upright 2 : 3 shape: 400 x 3 / 2 = 600.
        QTest::newRow("wallet cuts 4:6 upright")
            << int(PageLayouts::Wallet) << 1 << QRect(5, 5, 400, 1000) << QRect(5, 5, 400, 600);
    }
    void cutRule()
    {
        QFETCH(int, layout);
        QFETCH(int, slot);
        QFETCH(QRect, displayed);
        QFETCH(QRect, cut);
        QCOMPARE(PageLayouts::cut(PageLayouts::Layout(layout), slot, displayed), cut);
    }

    void workedExampleFillsTheFiveBySevenBox()
    {
        // At 1440 dpi device pixels are twips.
        const PageLayouts::Page page{kLetter, 1440.0, 1440.0};
        const auto placed = PageLayouts::place(PageLayouts::FiveBySeven, page, parts(QRect(100, 50, 1400, 700)));
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.at(0).slot, 1);
        QCOMPARE(placed.at(0).source, QRect(100, 50, 980, 700));
        // 980 x 700 has the box's 7 : 5 shape; the box spans 10081 x 7201 pixels.
        QCOMPARE(placed.at(0).destination, QRect(0, 0, 10081, 7201));
    }

    void squarePartsAreCentred()
    {
        const PageLayouts::Page page{kLetter, 1440.0, 1440.0};
        const QRect square(0, 0, 600, 600);
        // 3.5 x 3.5 in, centred vertically in the 3.5 x 5 in box.
        const auto upright = PageLayouts::place(PageLayouts::ThreeByFive, page, parts(square));
        QCOMPARE(upright.size(), 1);
        const QRect drawn = upright.at(0).destination;
        // The square fits the 3.5 in (5040 twip) width, giving 5041 pixels with the inclusive
        // edge, and leaves (7200 - 5040) / 2 = 1080 twips above it.
        QCOMPARE(drawn.width(), 5041);
        QCOMPARE(drawn.height(), 5041);
        QCOMPARE(drawn.left(), 1080);
        QCOMPARE(drawn.top(), 720 + 1080);
        // 5 x 5 in, centred horizontally in the 7 x 5 in box.
        const auto lying = PageLayouts::place(PageLayouts::FiveBySeven, page, parts({}, square));
        QCOMPARE(lying.size(), 1);
        QCOMPARE(lying.at(0).slot, 2);
        // In the lying 7 x 5 box the square takes the 7200 twip height and sits (10080 - 7200) / 2
        // = 1440 twips in from the left.
        QCOMPARE(lying.at(0).destination, QRect(1440, 7200, 7201, 7201));
    }

    void deviceResolutionScalesTheBoxes()
    {
        const PageLayouts::Page page{kLetter, 300.0, 300.0};
        const auto placed = PageLayouts::place(PageLayouts::EightByTen, page, parts(QRect(0, 0, 800, 1000)));
        QCOMPARE(placed.size(), 1);
        // 8 x 10 in at 300 dpi: 2400 x 3000 (+1) pixels from the top left.
        QCOMPARE(placed.at(0).destination, QRect(0, 0, 2401, 3001));
    }

    void emptySlotsAreSkipped()
    {
        const PageLayouts::Page page{kLetter, 600.0, 600.0};
        const auto placed = PageLayouts::place(PageLayouts::FourBySix, page,
                                               parts({}, QRect(0, 0, 40, 60), {}, QRect(0, 0, 9, 9)));
        // Slot 4 is not on the "4 X 6" page; slots 1 and 3 are empty.
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.at(0).slot, 2);
        QVERIFY(PageLayouts::place(PageLayouts::EightByTen, page, parts({})).isEmpty());
    }

    void walletDrawsSlotOneInEveryCell()
    {
        PageLayouts::Page page{kLetter, 1440.0, 1440.0, 4, 7};
        const auto placed = PageLayouts::place(PageLayouts::Wallet, page, parts(QRect(0, 0, 400, 1000)));
        QCOMPARE(placed.size(), 28);
        for (const auto& p : placed) {
            QCOMPARE(p.source, QRect(0, 0, 400, 600));
            // 2 : 3 fitted into a 3061 x 2264 cell: height-bound, centred across.
            QCOMPARE(p.destination.height(), 2264);
            // 2264 x 2 / 3 = 1509.3, so a width one pixel either side of 1509 is accepted.
            QVERIFY(qAbs(p.destination.width() - 1509) <= 1);
        }
        QCOMPARE(placed.last().destination.top(), 13577);
    }
};

QTEST_APPLESS_MAIN(PageLayoutsTest)
#include "tst_pagelayouts.moc"
