/*
 * Tests renaming a batch of pictures to a base name, a running number and each file's own
 * extension. It covers the file-dialog pattern lists, names and clash questions, swaps and cycles
 * among the batch's own names, a rename that is rolled back, failed rows, checks on the base name,
 * and turning a picture. The kill test runs each batch in a child process under strace and kills
 * it at the 1st, 2nd and later renames until a run finishes. After each kill, problemsIn checks
 * the folder, RenameSteps::recover finishes the journalled renames, and problemsIn checks the
 * folder again. The helpers judge a folder only by its file names and by the bytes of its files.
 */
#include "CardFixture.h"
#include "support/Tracer.h"
#include "KilledBatchRename.h"
#include "support/WriteProtection.h"

#include "core/pictures/ImageEdit.h"
#include "intake/BatchRename.h"
#include "intake/RenameSteps.h"
#include "support/ExifFixture.h"

#include <QTest>

using BatchRename::RowResult;

namespace {

// Hidden files are listed too, so a leftover journal or temporary shows up in comparisons. The
// sort by name is case-sensitive, so upper-case names come first, as in P-01.jpg before new.jpg.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Empty when every picture of the batch (told apart by its bytes) is in
// the folder once, whole, under a visible name with its extension: with
// `done`, under its new name, and nothing else is left in the folder.
QString problemsIn(const QString& folder, const QList<QByteArray>& contents, const QStringList& newNames, bool done)
{
    QStringList problems;
    // Counts, for each row, how many files in the folder hold that row's bytes.
    QList<int> found(contents.size(), 0);
    for (const QString& name : namesIn(folder)) {
        // Once done is true, a journal is no longer skipped, and a leftover journal is reported as
        // not one of the pictures.
        if (!done && name.startsWith(QLatin1String(".lumivo-rename-")))
            continue;  // the journal, until the renames are finished
        // indexOf returns the first row with equal bytes, so this check only works when every
        // row's contents differ.
        const qsizetype row = contents.indexOf(TestPictures::readFile(folder + QLatin1Char('/') + name));
        if (row < 0)
            problems << name + QStringLiteral(": not one of the pictures (cut short?)");
        else if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".jpg")))
            problems << name + QStringLiteral(": hidden, or without its extension");
        else if (done && name != newNames.at(row))
            problems << name + QStringLiteral(": should be ") + newNames.at(row);
        // The count is raised even when the name is wrong, so a misnamed picture is not also
        // reported as missing.
        if (row >= 0)
            ++found[row];
    }
    for (int row = 0; row < found.size(); ++row) {
        // Exactly one file must match each row: 0 means the picture was lost, and 2 means it is
        // present under both its old and new names.
        if (found.at(row) != 1)
            problems << QStringLiteral("picture of row %1 found %2 times").arg(row + 1).arg(found.at(row));
    }
    // An empty string means no problems, which the callers compare against QString().
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestBatchRename : public QObject {
    Q_OBJECT

private slots:
    // The expected strings are compared exactly, including doubled spaces, a repeated *.GIF and
    // the click list's trailing space.
    void patternLists_data()
    {
        QTest::addColumn<bool>("jpg");
        QTest::addColumn<bool>("gif");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("click");
        QTest::newRow("none") << false << false << "*.lnk" << "*.lnk ";
        QTest::newRow("Jpg") << true << false << "*.Jpg" << "*.Jpg ";
        QTest::newRow("both") << true << true << "*.Jpg *.GIF" << "*.Jpg  *.GIF ";
        QTest::newRow("Gif") << false << true << "*.lnk  *.GIF *.GIF" << "*.lnk  *.GIF ";
    }

    void patternLists()
    {
        QFETCH(bool, jpg);
        QFETCH(bool, gif);
        QFETCH(QString, opening);
        QFETCH(QString, click);
        QCOMPARE(BatchRename::openingPatternList(jpg, gif), opening);
        QCOMPARE(BatchRename::clickPatternList(jpg, gif), click);
    }

    void namesFromBaseNumberAndOwnExtension_data()
    {
        QTest::addColumn<QStringList>("files");      // in row order
        QTest::addColumn<QStringList>("existing");   // other files in the folder
        QTest::addColumn<QString>("base");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("after");      // the folder's files afterwards
        QTest::addColumn<int>("questions");
        // Numbers follow row order, not name order, so c.jpg becomes Pool-01.jpg.
        QTest::newRow("three rows")
            << QStringList({"c.jpg", "a.jpg", "b.jpg"}) << QStringList() << "Pool-" << QList<bool>()
            << QStringList({"Pool-01.jpg", "Pool-02.jpg", "Pool-03.jpg"}) << 0;
        // The one question concerns Pool-02.jpg, which is taken. After OK, rows 2 and 3 go on to
        // 03 and 04, and the existing file is left as it is.
        QTest::newRow("clash OK")
            << QStringList({"a.jpg", "b.jpg", "c.jpg"}) << QStringList({"Pool-02.jpg"}) << "Pool-" << QList<bool>({true})
            << QStringList({"Pool-01.jpg", "Pool-02.jpg", "Pool-03.jpg", "Pool-04.jpg"}) << 1;
        // After Cancel the batch stops at row 2, so b.jpg and c.jpg keep their names.
        QTest::newRow("clash Cancel")
            << QStringList({"a.jpg", "b.jpg", "c.jpg"}) << QStringList({"Pool-02.jpg"}) << "Pool-" << QList<bool>({false})
            << QStringList({"Pool-01.jpg", "Pool-02.jpg", "b.jpg", "c.jpg"}) << 1;
        // With an empty base the name is just the number. Each file keeps its own extension with
        // its case, and a file with no extension gets none.
        QTest::newRow("own extension, none, empty base")
            << QStringList({"photo.jpeg", "README", "x.JPG"}) << QStringList() << "" << QList<bool>()
            << QStringList({"01.jpeg", "02", "03.JPG"}) << 0;
        // Names held by files of the same batch are not clashes: P-01.jpg is free because its file
        // moves on to P-02.jpg.
        QTest::newRow("names of the batch are free")
            << QStringList({"new.jpg", "P-01.jpg", "P-02.jpg"}) << QStringList() << "P-" << QList<bool>()
            << QStringList({"P-01.jpg", "P-02.jpg", "P-03.jpg"}) << 0;
    }

    void namesFromBaseNumberAndOwnExtension()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, existing);
        QFETCH(QString, base);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, after);
        QFETCH(int, questions);
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("pics"));
        QStringList paths;
        for (const QString& name : files)
            paths.append(f.file(QStringLiteral("pics/") + name, name.toUtf8()));
        for (const QString& name : existing)
            f.file(QStringLiteral("pics/") + name, "existing");

        QStringList asked;
        // Records each clash question and answers from the row's list. When the list runs out,
        // value() falls back to true (OK).
        const QList<RowResult> results = BatchRename::rename(paths, base, [&](const QString& target) {
            asked.append(BatchRename::clashQuestion(target));
            return answers.value(asked.size() - 1, true);
        });
        QCOMPARE(namesIn(folder), after);
        QCOMPARE(asked.size(), questions);
        // Every renamed file holds what its row's file held; nothing existing was replaced.
        for (int i = 0; i < results.size(); ++i) {
            // A renamed row must hold its original bytes under the new path. Any other row must
            // still hold them under its old path.
            if (results[i].status == RowResult::Status::Renamed)
                QCOMPARE(TestPictures::readFile(results[i].newPath), files[i].toUtf8());
            else
                QCOMPARE(TestPictures::readFile(paths[i]), files[i].toUtf8());
        }
        for (const QString& name : existing)
            QCOMPARE(TestPictures::readFile(folder + QLatin1Char('/') + name), QByteArray("existing"));
    }

    void swapsTwoNamesWithoutAQuestion()
    {
        CardFixture f;
        const QString one = f.file(QStringLiteral("pics/a01.jpg"), "first");
        const QString two = f.file(QStringLiteral("pics/a02.jpg"), "second");
        int questions = 0;
        // Row 1 (a02.jpg) becomes a01.jpg and row 2 (a01.jpg) becomes a02.jpg. This is a two-file
        // cycle within the batch, so no question may be asked.
        const QList<RowResult> results = BatchRename::rename({two, one}, QStringLiteral("a"), [&](const QString&) {
            ++questions;
            return true;
        });
        QCOMPARE(questions, 0);
        QCOMPARE(results[0].status, RowResult::Status::Renamed);
        QCOMPARE(results[1].status, RowResult::Status::Renamed);
        // The contents have swapped while the two names stay the same.
        QCOMPARE(TestPictures::readFile(one), QByteArray("second"));
        QCOMPARE(TestPictures::readFile(two), QByteArray("first"));
        QCOMPARE(namesIn(f.path(QStringLiteral("pics"))), QStringList({"a01.jpg", "a02.jpg"}));
    }

    void renameThatCannotCompleteIsPutBack()
    {
        // Row 1 may take P-01.jpg only because row 3's file gives it up; the
        // clash at row 2 is cancelled, so row 3 keeps it after all.
        CardFixture f;
        const QString fresh = f.file(QStringLiteral("pics/new.jpg"), "new");
        const QString x = f.file(QStringLiteral("pics/x.jpg"), "x");
        const QString first = f.file(QStringLiteral("pics/P-01.jpg"), "first");
        f.file(QStringLiteral("pics/P-02.jpg"), "taken");
        const QList<RowResult> results =
            BatchRename::rename({fresh, x, first}, QStringLiteral("P-"), [](const QString&) { return false; });
        // The test expects the failure on row 1, whose planned name P-01.jpg cannot be given up.
        // The cancelled row 2 and row 3 both count as not reached.
        QCOMPARE(results[0].status, RowResult::Status::Failed);
        QVERIFY(results[0].error.contains(QStringLiteral("P-01.jpg")));
        QCOMPARE(results[1].status, RowResult::Status::NotReached);
        QCOMPARE(results[2].status, RowResult::Status::NotReached);
        // All four original names are back, each with its original contents.
        QCOMPARE(namesIn(f.path(QStringLiteral("pics"))), QStringList({"P-01.jpg", "P-02.jpg", "new.jpg", "x.jpg"}));
        QCOMPARE(TestPictures::readFile(fresh), QByteArray("new"));
        QCOMPARE(TestPictures::readFile(first), QByteArray("first"));
        QCOMPARE(TestPictures::readFile(f.path(QStringLiteral("pics/P-02.jpg"))), QByteArray("taken"));
    }

    void killedAtAnyRenameLosesNoPictureNorName_data()
    {
        QTest::addColumn<QStringList>("files");     // in row order
        QTest::addColumn<QStringList>("newNames");  // with base "P"
        // With base "P" the numbers have two digits, so the new names are P01.jpg, P02.jpg and so
        // on.
        QTest::newRow("two swap names")
            << QStringList({"P02.jpg", "P01.jpg"}) << QStringList({"P01.jpg", "P02.jpg"});
        // P02 becomes P01, P03 becomes P02, P01 becomes P03 (a cycle of three), and new.jpg
        // becomes P04.jpg.
        QTest::newRow("cycle of three and a new name")
            << QStringList({"P02.jpg", "P03.jpg", "P01.jpg", "new.jpg"})
            << QStringList({"P01.jpg", "P02.jpg", "P03.jpg", "P04.jpg"});
        // x.jpg takes P01, whose file moves to P02, whose file moves to P03.
        QTest::newRow("chain")
            << QStringList({"x.jpg", "P01.jpg", "P02.jpg"}) << QStringList({"P01.jpg", "P02.jpg", "P03.jpg"});
        QTest::newRow("no shared names")
            << QStringList({"c.jpg", "a.jpg", "b.jpg"}) << QStringList({"P01.jpg", "P02.jpg", "P03.jpg"});
    }

    void killedAtAnyRenameLosesNoPictureNorName()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, newNames);
        // Provides the strace variable. It is not needed here because KilledBatchRename::run finds
        // strace itself.
        LUMIVO_REQUIRE_STRACE(strace);
        Q_UNUSED(strace);
        int kills = 0;
        // Kills the batch at the nth rename call. It starts from a fresh fixture each round, until
        // a run ends before its nth rename.
        for (int n = 1;; ++n) {
            QVERIFY2(n < 100, "the batch never finished");
            CardFixture f;
            const QString folder = f.folder(QStringLiteral("pics"));
            QStringList paths;
            QList<QByteArray> contents;
            for (int row = 0; row < files.size(); ++row) {
                paths << f.jpeg(QStringLiteral("pics/") + files.at(row), row + 1);
                // Records each row's bytes so that problemsIn can find every picture whatever its
                // name.
                contents << TestPictures::readFile(paths.last());
            }
            const KilledBatchRename::Ending ending = KilledBatchRename::run(n, QStringLiteral("P"), paths);
            // Failed means the child timed out or ended with a nonzero code, that is, some row was
            // not renamed.
            QVERIFY(ending != KilledBatchRename::Ending::Failed);
            if (ending == KilledBatchRename::Ending::Finished) {
                // Each row needs at least one rename, so a run must have been killed at least once
                // per row before one finishes.
                QVERIFY2(kills >= files.size(), "a rename was never interrupted");
                QCOMPARE(problemsIn(folder, contents, newNames, true), QString());
                // A finished run must leave no journal that recover would treat as interrupted.
                QVERIFY(!RenameSteps::recover(folder).interrupted);
                break;
            }
            ++kills;
            // Straight after a kill, every picture must be whole, visible and present exactly
            // once, even though it may still have its old name.
            QCOMPARE(problemsIn(folder, contents, newNames, false), QString());
            const RenameSteps::Recovery recovery = RenameSteps::recover(folder);
            QVERIFY(recovery.interrupted);
            QVERIFY(recovery.problems.isEmpty());
            // The recovery reports one entry per row, whichever rename was interrupted.
            QCOMPARE(recovery.renamed.size(), files.size());
            QVERIFY(RenameSteps::recoveryMessage(recovery).contains(QStringLiteral("interrupted")));
            // After recovery the folder must look as if the batch had finished.
            QCOMPARE(problemsIn(folder, contents, newNames, true), QString());
        }
    }

    void hundredthRowHasThreeDigits()
    {
        CardFixture f;
        QStringList paths;
        // The names f000.jpg to f099.jpg are padded to three digits so that they sort in row
        // order.
        for (int i = 0; i < 100; ++i)
            paths.append(f.file(QStringLiteral("pics/f%1.jpg").arg(i, 3, 10, QLatin1Char('0')), "x"));
        // An empty callback is passed because no clash is expected in this folder.
        const QList<RowResult> results = BatchRename::rename(paths, QStringLiteral("Pool-"), {});
        // Numbers take two digits up to 99, and row 100 gets three.
        QCOMPARE(QFileInfo(results[99].newPath).fileName(), QStringLiteral("Pool-100.jpg"));
        QCOMPARE(namesIn(f.path(QStringLiteral("pics"))).size(), 100);
    }

    void failedRowsKeepTheirNames()
    {
        CardFixture f;
        const QString a = f.file(QStringLiteral("pics/a.jpg"), "a");
        const QString locked = f.file(QStringLiteral("locked/b.jpg"), "b");
        const QString missing = f.path(QStringLiteral("pics/gone.jpg"));
        const QString c = f.file(QStringLiteral("pics/c.jpg"), "c");
        // The fixture's root is passed so that, when acting as nobody, the way down to the test
        // folders stays open.
        WriteProtection protection(f.dir.path());
        if (!protection.protect(f.path(QStringLiteral("locked"))))
            QSKIP(WriteProtection::kUnsupported);
        // pics itself must stay writable for nobody so that the other rows can be renamed.
        protection.allowWriting(f.path(QStringLiteral("pics")));

        QList<RowResult> results;
        {
            const WriteProtection::ActingAsNobody acting(protection);
            // Row 5 repeats a.jpg, which row 1 has already renamed away, so that row fails.
            results = BatchRename::rename({a, locked, missing, c, a}, QStringLiteral("P"), {});
        }
        QCOMPARE(results[0].status, RowResult::Status::Renamed);
        QCOMPARE(results[1].status, RowResult::Status::Failed);
        QCOMPARE(results[2].status, RowResult::Status::Failed);
        QCOMPARE(results[3].status, RowResult::Status::Renamed);
        // Rows 2, 3 and 5 fail for three reasons: a protected folder, a missing file and a path
        // already renamed.
        QCOMPARE(results[4].status, RowResult::Status::Failed);
        for (const int row : {1, 2, 4})
            QVERIFY(!results[row].error.isEmpty());
        // A failed row's number is used up.
        QCOMPARE(namesIn(f.path(QStringLiteral("pics"))), QStringList({"P01.jpg", "P04.jpg"}));
        // The protected folder keeps its file under its old name.
        QCOMPARE(namesIn(f.path(QStringLiteral("locked"))), QStringList({"b.jpg"}));
    }

    void baseNamesThatCannotBeFileNames_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "Pool-" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("separator") << "../up" << true;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << true;
        // 250 characters plus two digits and ".jpg" make 256, which is longer than the usual
        // 255-byte limit for a file name.
        QTest::newRow("too long") << QString(250, QLatin1Char('x')) << true;
        QTest::newRow("hidden") << ".Pool-" << true;
        QTest::newRow("dot") << "." << true;
        // A dot inside the base is accepted, because the extension comes from each file.
        QTest::newRow("dot inside") << "Pool.2004-" << false;
    }

    void baseNamesThatCannotBeFileNames()
    {
        QFETCH(QString, base);
        QFETCH(bool, refused);
        QCOMPARE(!BatchRename::baseNameProblem(base).isEmpty(), refused);
    }

    void turnSavesTheTurnedPictureWithItsMetadata()
    {
        CardFixture f;
        // A 64×32 picture made of four coloured quarters.
        const QString path = f.file(QStringLiteral("pics/a.jpg"), TestPictures::jpegBytes(TestPictures::quarters(64, 32)));
        ExifFixture::Fields fields;
        fields.make = QStringLiteral("Camera Maker");
        fields.dateTimeOriginal = QStringLiteral("2004:07:01 12:00:00");
        QVERIFY(ExifFixture::write(path, fields));

        QString error;
        // -1 turns the picture left, which swaps the width and height to 32×64.
        QVERIFY2(BatchRename::turnPicture(path, -1, &error), qPrintable(error));
        ImageEdit turned;
        QVERIFY(turned.LoadFromFile(path));
        QCOMPARE(turned.Picture().size(), QSize(32, 64));
        // Turned left: the top right quarter (green) is now at the top left.
        const QList<QRgb> corners = TestPictures::cornerColours(turned.Picture());
        // A tolerance of 60 allows for JPEG loss in the colours.
        QVERIFY(TestPictures::near(corners[0], qRgb(0, 255, 0), 60));
        QVERIFY(TestPictures::near(corners[3], qRgb(0, 0, 255), 60));
        // The EXIF fields written before the turn must still be there afterwards.
        QCOMPARE(ExifFixture::read(path).make, fields.make);
        QCOMPARE(ExifFixture::read(path).dateTimeOriginal, fields.dateTimeOriginal);
        // No temporary or backup file may remain beside the picture.
        QCOMPARE(namesIn(f.path(QStringLiteral("pics"))), QStringList({"a.jpg"}));
    }

    void turnFailuresLeaveTheFile()
    {
        CardFixture f;
        QString error;
        // An empty path fails with the fixed message.
        QVERIFY(!BatchRename::turnPicture(QString(), 1, &error));
        QCOMPARE(error, QString::fromLatin1(BatchRename::kNothingToTurnMessage));

        // A real one-pixel GIF (the program cannot write GIF files).
        static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                   "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                   "\x00\x02\x02" "D\x01\x00;";
        // sizeof − 1 drops only the terminating NUL of the literal. Building the array with an
        // explicit length keeps the embedded zero bytes.
        const QByteArray gif(kGif, sizeof(kGif) - 1);
        // Confirms that the bytes decode, so the failure below comes from the GIF format and not
        // from a broken file.
        QVERIFY(!QImage::fromData(gif).isNull());
        const QString path = f.file(QStringLiteral("pics/a.gif"), gif);
        error.clear();
        QVERIFY(!BatchRename::turnPicture(path, 1, &error));
        QVERIFY(!error.isEmpty());
        // A failed turn leaves the file's bytes unchanged.
        QCOMPARE(TestPictures::readFile(path), gif);
    }
};

QTEST_GUILESS_MAIN(TestBatchRename)
#include "tst_batchrename.moc"
