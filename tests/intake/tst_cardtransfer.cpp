/*
 * Tests copying and moving pictures from a card folder. It covers the folder scan (sorted, with
 * links not followed), byte-exact card names, one pass per file type, the naming plan and its
 * clash questions, single-file copies, removal of leftover temporaries, name checks, the problem
 * summary and the final update of the picture list. A transfer calls CardTransfer::list, then
 * plan, whose callback answers a clash with true (OK) or false (Cancel), then run, and then
 * optionally finish. The kill test starts this same program under strace with kMoveSource and
 * kMoveDestination set. main then runs moveCard instead of the tests, and the test counts the
 * pictures in the card and destination folders by the SHA-1 of their bytes.
 */
#include "CardFixture.h"
#include "support/Tracer.h"
#include "support/WriteProtection.h"

#include "intake/CardFileCopy.h"
#include "intake/CardNames.h"
#include "intake/CardScan.h"
#include "intake/CardTemporary.h"
#include "intake/CardTransfer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Keeps only the file names, so the expected lists do not depend on the fixture's temporary path.
QStringList names(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

QStringList targetNames(const QList<CardCopyItem>& items)
{
    QStringList result;
    for (const CardCopyItem& item : items)
        result.append(QFileInfo(item.target).fileName());
    return result;
}

// The kill test runs this test program as the program it interrupts: with
// these set it moves the JPEG files of the card folder into the destination
// and ends, answering Cancel to every name clash.
constexpr char kMoveSource[] = "LUMIVO_TEST_MOVE_CARD";
constexpr char kMoveDestination[] = "LUMIVO_TEST_MOVE_TO";

// Moves only the JPEG files from the card, answering Cancel to every clash. The exit code is 0
// only when no file failed, which the parent checks with QCOMPARE(status, 0).
int moveCard(const QString& card, const QString& destination)
{
    CardTransferOptions options;
    options.source = card;
    options.destination = destination;
    options.jpg = true;
    options.move = true;
    const CardListing listing = CardTransfer::list(options);
    const QList<CardCopyItem> items = CardTransfer::plan(options, listing, [](const QString&) { return false; });
    return CardTransfer::run(items, listing.passes, true).failures.isEmpty() ? 0 : 1;
}

QSet<QByteArray> contents(const QString& folder, QStringList* hidden = nullptr)
{
    // A set: two files with equal bytes count once, so the pictures compared must all differ.
    QSet<QByteArray> found;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Entries with dot names (temporaries and journals) are only reported, never counted as
        // pictures.
        if (entry.fileName().startsWith(QLatin1Char('.'))) {
            if (hidden)
                hidden->append(entry.fileName());
            continue;
        }
        found.insert(QCryptographicHash::hash(TestPictures::readFile(entry.filePath()), QCryptographicHash::Sha1));
    }
    return found;
}

} // namespace

class TestCardTransfer : public QObject {
    Q_OBJECT

private slots:
    void scanStartsAtSourceSortsEachLevelAndSkipsLoops()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        f.folder(QStringLiteral("card/b"));
        f.folder(QStringLiteral("card/A/z"));
        f.folder(QStringLiteral("card/A/y"));
        // The hidden folder must not be listed.
        f.folder(QStringLiteral("card/.trash"));
        f.jpeg(QStringLiteral("outside/o.jpg"));
        // A link inside the card that points back to the card would loop forever if followed. It
        // is expected to be skipped.
        QVERIFY(QFile::link(card, f.path(QStringLiteral("card/A/y/back"))));

        const QStringList folders = CardScan::foldersBelow(card);
        // Each level is sorted case-sensitively (A before b) and walked depth-first, so A's
        // sub-folders come before b, and y comes before z although z was made first.
        QCOMPARE(folders, QStringList({f.path(QStringLiteral("card/A")), f.path(QStringLiteral("card/A/y")),
                                       f.path(QStringLiteral("card/A/z")), f.path(QStringLiteral("card/b"))}));
        // A missing source gives an empty list rather than an error.
        QVERIFY(CardScan::foldersBelow(f.path(QStringLiteral("missing"))).isEmpty());
    }

    void scanNeverFollowsALinkToAFolder()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        f.jpeg(QStringLiteral("card/DCIM/100/in.jpg"));
        f.jpeg(QStringLiteral("elsewhere/one.jpg"));
        f.jpeg(QStringLiteral("elsewhere/deeper/two.jpg"));
        // Neither link (to a folder outside the card, or to DCIM/100 again) may be entered, so
        // elsewhere's pictures never appear and in.jpg appears only once.
        QVERIFY(QFile::link(f.path(QStringLiteral("elsewhere")), f.path(QStringLiteral("card/DCIM/linked"))));
        QVERIFY(QFile::link(f.path(QStringLiteral("card/DCIM/100")), f.path(QStringLiteral("card/alias"))));
        // The chosen folder itself may be a link (a card's mount point, say).
        QVERIFY(QFile::link(card, f.path(QStringLiteral("cardlink"))));

        CardTransferOptions options;
        options.source = f.path(QStringLiteral("cardlink"));
        options.subFolders = true;
        const CardListing listing = CardTransfer::list(options);
        // Folders are reported under the link's path as the user gave it, not under the resolved
        // path.
        QCOMPARE(listing.folders, QStringList({f.path(QStringLiteral("cardlink/DCIM")),
                                               f.path(QStringLiteral("cardlink/DCIM/100"))}));
        QCOMPARE(names(listing.subFolderFiles), QStringList({"in.jpg"}));
    }

    void cardNamesKeepEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readable");
        QTest::newRow("ascii") << QByteArray("IMG_0001.JPG") << QStringLiteral("IMG_0001.JPG");
        QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac.JPG") << QStringLiteral("Café €.JPG");
        QTest::newRow("utf-8, four bytes") << QByteArray("\xf0\x9f\x93\xb7.jpg") << QStringLiteral("📷.jpg");
        QTest::newRow("latin-1") << QByteArray("Caf\xe9.JPG") << QStringLiteral("Café.JPG");
        QTest::newRow("latin-1 folder") << QByteArray("/card/\xc4rger/\xfc.jpg") << QStringLiteral("/card/Ärger/ü.jpg");
        // The rows from here through "beyond unicode" are not valid UTF-8. The expected readable
        // text shows one Latin-1 character per byte.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf.jpg") << QStringLiteral("aÀ¯.jpg");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80.jpg") << QStringLiteral("í\u00a0\u0080.jpg");
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << QStringLiteral("â\u0082");
        QTest::newRow("beyond unicode") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("ô\u0090\u0080\u0080");
        // A real U+FFFD in the name stays as it is.
        QTest::newRow("replacement character") << QByteArray("\xef\xbf\xbd.jpg") << QStringLiteral("\ufffd.jpg");
    }

    void cardNamesKeepEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readable);
        const QString text = CardNames::decode(bytes);
        // Decoding and then encoding must give back exactly the card's bytes, so the file can be
        // opened again under its real name.
        QCOMPARE(CardNames::encode(text), bytes);
        QCOMPARE(CardNames::readable(text), readable);
        // The readable form is for display only. Encoding it gives its UTF-8 bytes, which differ
        // from the card's bytes in the Latin-1 rows.
        QCOMPARE(CardNames::encode(readable), readable.toUtf8());
    }

    void namesThatAreNotUtf8AreTaken()
    {
        CardFixture f;
        // rawFile creates the file under these exact bytes and returns the path as bytes.
        const QByteArray latin1 = f.rawFile("card/DCIM/\xc4rger/Caf\xe9.JPG", "latin-1 picture");
        const QByteArray utf8 = f.rawFile("card/DCIM/\xc4rger/na\xc3\xafve.jpg", "utf-8 picture");
        const QByteArray broken = f.rawFile("card/DCIM/a\xff\xfe.jpg", "odd picture");
        CardTransferOptions options;
        options.source = f.path(QStringLiteral("card"));
        options.destination = f.folder(QStringLiteral("dest"));
        options.subFolders = true;
        options.move = true;
        const CardListing listing = CardTransfer::list(options);
        QCOMPARE(listing.folders.size(), 2);
        QCOMPARE(listing.fileCount(), 3);
        const QList<CardCopyItem> items = CardTransfer::plan(options, listing, {});
        // The target names use the readable forms. The file directly in DCIM comes before the
        // files in its sub-folder.
        QCOMPARE(targetNames(items), QStringList({"aÿþ.jpg", "Café.JPG", "naïve.jpg"}));

        const CardTransferOutcome outcome = CardTransfer::run(items, listing.passes, true);
        QVERIFY(outcome.failures.isEmpty());
        QCOMPARE(TestPictures::readFile(f.path(QStringLiteral("dest/Café.JPG"))), QByteArray("latin-1 picture"));
        QCOMPARE(TestPictures::readFile(f.path(QStringLiteral("dest/naïve.jpg"))), QByteArray("utf-8 picture"));
        QCOMPARE(TestPictures::readFile(f.path(QStringLiteral("dest/aÿþ.jpg"))), QByteArray("odd picture"));
        struct stat info {};
        // The move must have removed each source. They are checked by their raw byte paths, since
        // these names are not UTF-8.
        for (const QByteArray& source : {latin1, utf8, broken})
            QVERIFY(::lstat(source.constData(), &info) != 0);
    }

    void passesTakeTheirTypesInOrder()
    {
        CardFixture f;
        f.jpeg(QStringLiteral("card/b.JPG"));
        f.jpeg(QStringLiteral("card/a.jpg"));
        // The hidden picture and the folder named like a picture must both stay out of every pass.
        f.jpeg(QStringLiteral("card/.hidden.jpg"));
        f.folder(QStringLiteral("card/folder.jpg"));
        f.tiff(QStringLiteral("card/c.tif"));
        // Other matches the extension regardless of case, so "nef" takes d.NEF, while notes.txt
        // belongs to no pass.
        f.file(QStringLiteral("card/d.NEF"), "raw");
        f.file(QStringLiteral("card/notes.txt"), "text");
        f.jpeg(QStringLiteral("card/DCIM/100/x.jpg"));
        f.jpeg(QStringLiteral("card/DCIM/101/W.JPG"));

        CardTransferOptions options;
        options.source = f.path(QStringLiteral("card"));
        options.jpg = true;
        options.tiff = true;
        options.other = QStringLiteral("nef");
        CardListing listing = CardTransfer::list(options);
        // The passes come in a fixed order: Jpg, then Tiff, then Other.
        QCOMPARE(listing.passes.size(), 3);
        QCOMPARE(names(listing.passes[0].sources), QStringList({"a.jpg", "b.JPG"}));
        QCOMPARE(names(listing.passes[1].sources), QStringList({"c.tif"}));
        QCOMPARE(names(listing.passes[2].sources), QStringList({"d.NEF"}));
        QCOMPARE(listing.passes[2].fileExtension, QStringLiteral("nef"));
        QCOMPARE(CardTransfer::passCaption(listing.passes[0]), QStringLiteral("Copying 2 Jpg files"));

        // Sub-folder mode: the JPEG files below the card, not those in it.
        options.subFolders = true;
        // The JPEG pass still exists with jpg false, because in sub-folder mode it takes the JPEG
        // files below the card.
        options.jpg = false;
        listing = CardTransfer::list(options);
        // The folder named folder.jpg is listed because it is a folder.
        QCOMPARE(listing.folders, QStringList({f.path(QStringLiteral("card/DCIM")),
                                               f.path(QStringLiteral("card/DCIM/100")),
                                               f.path(QStringLiteral("card/DCIM/101")),
                                               f.path(QStringLiteral("card/folder.jpg"))}));
        QCOMPARE(listing.passes[0].sources, QStringList({f.path(QStringLiteral("card/DCIM/100/x.jpg")),
                                                         f.path(QStringLiteral("card/DCIM/101/W.JPG"))}));
        QCOMPARE(listing.subFolderFiles, listing.passes[0].sources);
        // 4 = the two JPEG files below the card + c.tif + d.NEF.
        QCOMPARE(listing.fileCount(), 4);
    }

    void aTypeChosenTwiceIsTakenOnce_data()
    {
        QTest::addColumn<bool>("subFolders");
        QTest::addColumn<bool>("tiff");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QList<int>>("passSizes");
        // Other "jpg" duplicates the Jpg pass, so the Other pass is empty whatever the case of the
        // letters.
        QTest::newRow("Other jpg beside Jpg") << false << false << "jpg" << QList<int>({2, 0});
        QTest::newRow("Other JPG beside Jpg") << false << false << "JPG" << QList<int>({2, 0});
        QTest::newRow("Other tif beside Tiff") << false << true << "tif" << QList<int>({2, 1, 0});
        // The sub-folder search takes the JPEG files below the card, Other
        // those in it.
        QTest::newRow("Other jpg beside the sub-folders") << true << false << "jpg" << QList<int>({1, 2});
    }

    void aTypeChosenTwiceIsTakenOnce()
    {
        QFETCH(bool, subFolders);
        QFETCH(bool, tiff);
        QFETCH(QString, other);
        QFETCH(QList<int>, passSizes);
        CardFixture f;
        f.jpeg(QStringLiteral("card/IMG_0001.JPG"), 1);
        f.jpeg(QStringLiteral("card/IMG_0002.jpg"), 2);
        f.jpeg(QStringLiteral("card/DCIM/IMG_0003.JPG"), 3);
        f.tiff(QStringLiteral("card/scan.TIF"));
        CardTransferOptions options;
        options.source = f.path(QStringLiteral("card"));
        options.destination = f.folder(QStringLiteral("dest"));
        options.subFolders = subFolders;
        options.jpg = true;
        options.tiff = tiff;
        options.other = other;
        const CardListing listing = CardTransfer::list(options);
        QList<int> sizes;
        QStringList all;
        for (const CardPass& pass : listing.passes) {
            sizes.append(int(pass.sources.size()));
            all += pass.sources;
        }
        QCOMPARE(sizes, passSizes);
        // No path may appear in two passes.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());

        int questions = 0;
        const QList<CardCopyItem> items = CardTransfer::plan(options, listing, [&questions](const QString&) {
            ++questions;
            return true;
        });
        // Each file is taken once, so no two targets clash and no question is asked.
        QCOMPARE(questions, 0);
        const CardTransferOutcome outcome = CardTransfer::run(items, listing.passes, true);
        QVERIFY(outcome.failures.isEmpty());
        // Every listed file must end up transferred.
        QCOMPARE(outcome.transferred.size(), all.size());
    }

    void planNamesAndClashes_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("existing");   // in the destination
        QTest::addColumn<QStringList>("jpegs");
        QTest::addColumn<QStringList>("tiffs");
        QTest::addColumn<QList<bool>>("answers");    // OK = true
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("questions");

        QTest::newRow("base, two types")
            << "Pool-" << QStringList() << QStringList({"a.jpg", "b.jpg", "c.jpg"}) << QStringList({"d.tif", "e.tif"})
            << QList<bool>() << QStringList({"Pool-01.jpg", "Pool-02.jpg", "Pool-03.jpg", "Pool-04.tif", "Pool-05.tif"})
            << 0;
        // One OK is enough: numbering then continues past both taken names, starting at 03.
        QTest::newRow("clash OK moves the numbering on")
            << "Pool-" << QStringList({"Pool-01.jpg", "Pool-02.jpg"}) << QStringList({"a.jpg", "b.jpg", "c.jpg"})
            << QStringList() << QList<bool>({true}) << QStringList({"Pool-03.jpg", "Pool-04.jpg", "Pool-05.jpg"}) << 1;
        // After Cancel the clashing file a.jpg is left out, and b.jpg still takes number 02.
        QTest::newRow("clash Cancel leaves the file out")
            << "Pool-" << QStringList({"Pool-01.jpg"}) << QStringList({"a.jpg", "b.jpg"}) << QStringList()
            << QList<bool>({false}) << QStringList({"Pool-02.jpg"}) << 1;
        // With an empty base the files keep their names. The renamed clash takes the pass's
        // lower-case extension, as the expected names show.
        QTest::newRow("kept name clashing, third file")
            << "" << QStringList({"IMG_0001.JPG"}) << QStringList({"A.JPG", "B.JPG", "IMG_0001.JPG"})
            << QStringList() << QList<bool>({true}) << QStringList({"A.JPG", "B.JPG", "IMG_000104.jpg"}) << 1;
        QTest::newRow("same name twice from the card")
            << "" << QStringList() << QStringList({"x/IMG_1.JPG", "y/IMG_1.JPG"}) << QStringList()
            << QList<bool>({true}) << QStringList({"IMG_1.JPG", "IMG_103.jpg"}) << 1;
    }

    void planNamesAndClashes()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, jpegs);
        QFETCH(QStringList, tiffs);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, expected);
        QFETCH(int, questions);
        CardFixture f;
        const QString destination = f.folder(QStringLiteral("dest"));
        for (const QString& name : existing)
            f.file(QStringLiteral("dest/") + name, "old");
        CardTransferOptions options;
        options.destination = destination;
        options.baseName = base;
        CardListing listing;
        // The listing is built by hand, so the sources never need to exist on disk.
        CardPass jpegPass{QStringLiteral("Jpg"), QStringLiteral("jpg"), {}};
        for (const QString& name : jpegs)
            jpegPass.sources.append(f.path(QStringLiteral("card/") + name));
        CardPass tiffPass{QStringLiteral("Tif"), QStringLiteral("tif"), {}};
        for (const QString& name : tiffs)
            tiffPass.sources.append(f.path(QStringLiteral("card/") + name));
        listing.passes = {jpegPass, tiffPass};

        QStringList asked;
        const QList<CardCopyItem> items = CardTransfer::plan(options, listing, [&](const QString& target) {
            asked.append(CardTransfer::clashQuestion(target));
            // value() returns true when the list of answers runs out.
            return answers.value(asked.size() - 1, true);
        });
        QCOMPARE(targetNames(items), expected);
        QCOMPARE(asked.size(), questions);
        // Only the ending of the question is fixed, because its start contains the target's name.
        if (questions > 0)
            QVERIFY(asked.first().endsWith(QStringLiteral(" Already Exists... Ok to Continue at the end.")));
    }

    void hundredthFileHasThreeDigits()
    {
        CardFixture f;
        CardTransferOptions options;
        options.destination = f.folder(QStringLiteral("dest"));
        options.baseName = QStringLiteral("Pool-");
        CardPass pass{QStringLiteral("Jpg"), QStringLiteral("jpg"), {}};
        for (int i = 0; i < 100; ++i)
            pass.sources.append(f.path(QStringLiteral("card/%1.jpg").arg(i)));
        CardListing listing;
        listing.passes = {pass};
        const QList<CardCopyItem> items = CardTransfer::plan(options, listing, {});
        // Row 99 still has two digits, and row 100 is the first with three.
        QCOMPARE(QFileInfo(items.at(98).target).fileName(), QStringLiteral("Pool-99.jpg"));
        QCOMPARE(QFileInfo(items.at(99).target).fileName(), QStringLiteral("Pool-100.jpg"));
    }

    void copyKeepsBytesAndDateAndNeverReplaces()
    {
        CardFixture f;
        const QString source = f.jpeg(QStringLiteral("card/a.jpg"), 3);
        const QDateTime date(QDate(2004, 7, 1), QTime(12, 0), Qt::UTC);
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file must be writable for setFileTime to work. The closing brace closes it
            // before the copy.
            QVERIFY(file.setFileTime(date, QFileDevice::FileModificationTime));
        }
        const QString target = f.path(QStringLiteral("dest/a.jpg"));
        f.folder(QStringLiteral("dest"));
        // The third argument is the move flag: false copies the file and leaves the source.
        CardCopyResult result = copyCardFile(source, target, false);
        QCOMPARE(result.outcome, CardCopyResult::Outcome::Copied);
        QCOMPARE(TestPictures::readFile(target), TestPictures::readFile(source));
        QCOMPARE(QFileInfo(target).lastModified().toUTC(), date);
        // Only the target may remain in the destination, with no temporary left behind.
        QCOMPARE(QDir(f.path(QStringLiteral("dest"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"a.jpg"}));

        const QString other = f.jpeg(QStringLiteral("card/b.jpg"), 9);
        // An existing target is never replaced, not even when moving, and the source stays.
        result = copyCardFile(other, target, true);
        QCOMPARE(result.outcome, CardCopyResult::Outcome::TargetExists);
        QCOMPARE(TestPictures::readFile(target), TestPictures::readFile(source));
        QVERIFY(QFile::exists(other));

        result = copyCardFile(other, f.path(QStringLiteral("dest/b.jpg")), true);
        QCOMPARE(result.outcome, CardCopyResult::Outcome::Moved);
        QVERIFY(!QFile::exists(other));
        QVERIFY(QFile::exists(f.path(QStringLiteral("dest/b.jpg"))));

        // A missing source gives Failed with a message and creates nothing at the target.
        result = copyCardFile(f.path(QStringLiteral("card/missing.jpg")), f.path(QStringLiteral("dest/m.jpg")), false);
        QCOMPARE(result.outcome, CardCopyResult::Outcome::Failed);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFile::exists(f.path(QStringLiteral("dest/m.jpg"))));
    }

    void leftoversGoButCopiesInProgressAndOtherFilesStay()
    {
        CardFixture f;
        const QString destination = f.folder(QStringLiteral("dest"));
        // This is the leftover form: a dot, the target name, ".part-" and 16 lower-case
        // hexadecimal digits.
        const QString leftover = f.file(QStringLiteral("dest/.IMG_0001.JPG.part-0123456789abcdef"), "half a picture");
        // Each of these misses the form in one respect: a non-hex digit, no target name, no
        // leading dot, upper-case digits, an extra suffix, or a folder. All must stay.
        const QStringList others{
            f.jpeg(QStringLiteral("dest/IMG_0003.JPG")),
            f.file(QStringLiteral("dest/.IMG.JPG.part-0123456789abcdeg"), "x"),
            f.file(QStringLiteral("dest/.part-0123456789abcdef"), "x"),
            f.file(QStringLiteral("dest/IMG.JPG.part-0123456789abcdef"), "x"),
            f.file(QStringLiteral("dest/.IMG.JPG.part-0123456789ABCDEF"), "x"),
            f.file(QStringLiteral("dest/.IMG.JPG.part-0123456789abcdef.jpg"), "x"),
            f.folder(QStringLiteral("dest/.D.part-0123456789abcdef")),
        };
        const QString link = f.path(QStringLiteral("dest/.L.part-0123456789abcdef"));
        QVERIFY(QFile::link(others.first(), link));
        // A FIFO whose name has the leftover form must also be left alone: only regular files
        // count.
        QVERIFY(::mkfifo(QFile::encodeName(f.path(QStringLiteral("dest/.P.part-0123456789abcdef"))).constData(), 0600)
                == 0);

        // A copy that another transfer into the folder is making.
        auto inProgress = std::make_unique<CardTemporary>(destination + QStringLiteral("/IMG_0002.JPG"));
        QVERIFY(inProgress->valid());
        const QString inProgressPath = QFile::decodeName(inProgress->path());
        QVERIFY(CardTemporary::isTemporaryName(QFileInfo(inProgressPath).fileName().toUtf8()));

        // Exactly one file goes: the leftover made above.
        QCOMPARE(CardTemporary::removeLeftovers(destination), 1);
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(inProgressPath));
        for (const QString& other : others)
            QVERIFY2(QFileInfo::exists(other), qPrintable(other));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(f.path(QStringLiteral("dest/.P.part-0123456789abcdef"))));

        // A copy that ends without taking its name removes its temporary.
        inProgress.reset();
        QVERIFY(!QFile::exists(inProgressPath));
    }

    void killedMovesLoseNoPictureAndLeaveNothingBehind_data()
    {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::newRow("same file system") << false;
        QTest::newRow("across file systems") << true;
    }

    // Kills the move at every call of each step that changes a file, then
    // moves again into the same folder, counting the pictures by content.
    void killedMovesLoseNoPictureAndLeaveNothingBehind()
    {
        QFETCH(bool, acrossFileSystems);
        LUMIVO_REQUIRE_STRACE(strace);
        CardFixture f;
        // /dev/shm is a memory file system where it exists.
        QTemporaryDir other(QStringLiteral("/dev/shm/lumivo-test-XXXXXX"));
        if (acrossFileSystems) {
            struct stat here {};
            struct stat there {};
            // Different st_dev values mean two file systems, so the move must copy and delete
            // instead of renaming.
            if (!other.isValid() || ::stat(QFile::encodeName(f.dir.path()).constData(), &here) != 0
                || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
                QSKIP("no second file system at /dev/shm");
        }
        const QString card = f.path(QStringLiteral("card"));
        const QString destination = acrossFileSystems ? other.filePath(QStringLiteral("dest"))
                                                      : f.path(QStringLiteral("dest"));
        // Runs the child move. With traced empty it runs this program directly; otherwise it runs
        // strace with those arguments followed by this program's path. The result is -2 on
        // timeout, -1 when the child was killed, and its exit code otherwise.
        const auto moveOnce = [&](const QStringList& traced) {
            QProcess helper;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(kMoveSource), card);
            environment.insert(QLatin1String(kMoveDestination), destination);
            // The leak checker of a sanitizer build cannot run under a tracer.
            if (!traced.isEmpty()) {
                environment.insert(QStringLiteral("ASAN_OPTIONS"),
                                   environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
            }
            helper.setProcessEnvironment(environment);
            QStringList arguments = traced;
            arguments.append(QCoreApplication::applicationFilePath());
            helper.start(traced.isEmpty() ? QCoreApplication::applicationFilePath() : strace,
                         traced.isEmpty() ? QStringList() : arguments);
            if (!helper.waitForFinished(120000))
                return -2;
            return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;  // -1: killed
        };

        int kills = 0;
        int leftoversSeen = 0;
        // These are the system calls that change files. Each one is killed in turn at its 1st, 2nd
        // and later calls.
        for (const char* step : {"copy_file_range", "write", "utimensat", "fdatasync", "renameat2", "fsync",
                                 "unlink", "unlinkat"}) {
            // Loops until a run of this step is no longer killed, which means the step has no call
            // left at that count.
            for (int n = 1;; ++n) {
                // Every round starts from a fresh card and destination.
                QDir(card).removeRecursively();
                QDir(destination).removeRecursively();
                QSet<QByteArray> pictures;
                // The three pictures are made with different numbers, so their hashes differ and
                // the set holds three.
                for (int i = 1; i <= 3; ++i) {
                    const QString path = f.jpeg(QStringLiteral("card/IMG_000%1.JPG").arg(i), i);
                    pictures.insert(QCryptographicHash::hash(TestPictures::readFile(path), QCryptographicHash::Sha1));
                }
                // What a copy killed before left there.
                const QString planted = QStringLiteral(".IMG_0009.JPG.part-00000000000000ff");
                // A leftover from an earlier killed copy is planted, so every later move must
                // clean it up.
                f.file(QStringLiteral("planted"), "half a picture");
                QDir().mkpath(destination);
                QVERIFY(QFile::copy(f.path(QStringLiteral("planted")), destination + QLatin1Char('/') + planted));
                const QString inject = QStringLiteral("inject=%1:signal=KILL:when=%2").arg(QLatin1String(step)).arg(n);
                // -f follows the child's threads and processes, and -o /dev/null throws away
                // strace's own output.
                const int status = moveOnce({QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                             QStringLiteral("-e"), inject});
                QVERIFY2(status != -2, "the move did not end");
                const QString round = QStringLiteral("%1 #%2").arg(QLatin1String(step)).arg(n);
                QStringList hidden;
                QSet<QByteArray> onCard = contents(card);
                QSet<QByteArray> moved = contents(destination, &hidden);
                // No half picture under a picture's name, and none lost.
                QVERIFY2((moved - pictures).isEmpty(), qPrintable(round));
                // Every picture must still exist on the card, in the destination, or in both.
                QVERIFY2((onCard | moved) == pictures, qPrintable(round));
                if (status != -1) {
                    // Not killed: the step has no call left to kill at.
                    QCOMPARE(status, 0);
                    break;
                }
                ++kills;
                // Counts the hidden files other than the planted one, that is, temporaries that
                // this kill left behind.
                leftoversSeen += int(hidden.size()) - int(hidden.contains(planted));

                // The next move into the folder finishes the work and clears up.
                QCOMPARE(moveOnce({}), 0);
                hidden.clear();
                onCard = contents(card);
                moved = contents(destination, &hidden);
                QVERIFY2(hidden.isEmpty(), qPrintable(round + QLatin1String(": ") + hidden.join(QLatin1Char(' '))));
                QVERIFY2(moved == pictures, qPrintable(round));
                // A picture may stay on the card, since its clash in the destination is answered
                // Cancel, but only if the destination already holds its bytes.
                QVERIFY2((onCard - moved).isEmpty(), qPrintable(round));
            }
        }
        QVERIFY(kills > 0);
        // At least one kill must have left a temporary, so the clean-up path was actually
        // exercised.
        QVERIFY(leftoversSeen > 0);
    }

    void badNamesAreRefused_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "Pool-" << "nef" << false;
        QTest::newRow("separator in base") << "../Pool" << "" << true;
        QTest::newRow("separator in other") << "" << "x/../y" << true;
        // An Other type with a dot is refused, just like one with a separator.
        QTest::newRow("other with a dot") << "" << ".nef" << true;
        // 300 characters make a base name that is too long for a file name.
        QTest::newRow("too long") << QString(300, QLatin1Char('p')) << "" << true;
        QTest::newRow("hidden pictures") << ".Pool-" << "" << true;
        QTest::newRow("only a dot") << "." << "" << true;
        QTest::newRow("dot inside") << "Pool.2004-" << "" << false;
    }

    void badNamesAreRefused()
    {
        QFETCH(QString, base);
        QFETCH(QString, other);
        QFETCH(bool, refused);
        CardTransferOptions options;
        options.baseName = base;
        options.other = other;
        QCOMPARE(!CardTransfer::nameProblem(options).isEmpty(), refused);
    }

    void problemsAreSummedUpInOneMessage()
    {
        CardTransferOutcome outcome;
        outcome.transferred = {QStringLiteral("/d/a.jpg")};
        // Transfers without failures and without kept sources give an empty summary.
        QVERIFY(CardTransfer::problemSummary(outcome).isEmpty());

        // Each entry is a path paired with its error. The Latin-1 name appears in readable form in
        // the message.
        outcome.sourcesKept = {{QStringLiteral("/card/a.jpg"), QStringLiteral("Read-only file system")},
                               {CardNames::decode("/card/Caf\xe9.JPG"), QStringLiteral("Read-only file system")}};
        QCOMPARE(CardTransfer::problemSummary(outcome),
                 QStringLiteral("2 picture(s) were copied but could not be removed from the card, where they stay:\n"
                                "/card/a.jpg: Read-only file system\n/card/Café.JPG: Read-only file system"));

        outcome.failures = {{QStringLiteral("/card/b.jpg"), QStringLiteral("No space left on device")}};
        // Failures come first, and a blank line separates them from the sources that were kept.
        QCOMPARE(CardTransfer::problemSummary(outcome),
                 QStringLiteral("1 file(s) could not be transferred and stay where they were:\n"
                                "/card/b.jpg: No space left on device\n\n"
                                "2 picture(s) were copied but could not be removed from the card, where they stay:\n"
                                "/card/a.jpg: Read-only file system\n/card/Café.JPG: Read-only file system"));
    }

    void finishSortsAndCountsOnlyWithDisplay()
    {
        AppState state;
        state.setPictures({QStringLiteral("/old.jpg")});
        CardTransferOutcome outcome;
        outcome.transferred = {QStringLiteral("/d/b.tif"), QStringLiteral("/d/C.jpg"), QStringLiteral("/d/a.jpg")};
        // With display true, the list is replaced by the transferred paths, sorted without regard
        // to case (a, b, C), and the count is set.
        CardTransfer::finish(state, outcome, true);
        QCOMPARE(state.PictureList, QStringList({"/d/a.jpg", "/d/b.tif", "/d/C.jpg"}));
        QCOMPARE(state.PictureCount, 3);
        // With display false, the list keeps its three entries and the count drops to 0.
        CardTransfer::finish(state, outcome, false);
        QCOMPARE(state.PictureList.size(), 3);
        QCOMPARE(state.PictureCount, 0);
    }
};

int main(int argc, char** argv)
{
    // In child mode the move runs before any QCoreApplication exists and returns its code, so no
    // test runs in the child.
    if (const QByteArray card = qgetenv(kMoveSource); !card.isEmpty())
        return moveCard(QFile::decodeName(card), QFile::decodeName(qgetenv(kMoveDestination)));
    // Otherwise the program runs the tests as usual.
    QCoreApplication app(argc, argv);
    TestCardTransfer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cardtransfer.moc"
