#include "AlbumFixture.h"
#include "support/Tracer.h"

#include "core/AppPaths.h"
#include "webalbum/AlbumPageGenerator.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cstring>

// An album page generation killed at every rename and at every sync of a
// file or folder: a page that exists never links a copy that is missing or
// not whole, every visible copy is whole, and the pictures stay as they
// were. The generation runs in a child process (this program started with
// --generate) under strace, which kills it at the Nth such call.
class TestAlbumInterrupted : public QObject {
    Q_OBJECT

private slots:
    void killedAtEveryStep();
};

namespace {

constexpr int kPictures = 4;

// The child: generates the page and exits with 0 when it is complete.
int generate(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 5)
        return 2;
    AlbumRequest request;
    request.pageName = QStringLiteral("album.html");
    request.imagesSub = QStringLiteral("Pics");
    request.outputFolder = args.at(3);
    for (const QString& low : args.mid(4))
        request.rows.append({QStringLiteral("T"), QStringLiteral("C"), low});
    const AlbumResult result = AlbumPageGenerator(args.at(2)).generate(request);
    return result.complete() ? 0 : 1;
}

// The files the page links, relative to its folder.
QStringList linkedFiles(const QString& page)
{
    static const QRegularExpression link(QStringLiteral("(?:src=\"|Image=)([^\"&]+)"));
    QStringList files;
    const QString text = QString::fromUtf8(TestPictures::readFile(page));
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString file = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        if (file.startsWith(QLatin1String("Pics/")) && !files.contains(file))
            files.append(file);
    }
    return files;
}

} // namespace

void TestAlbumInterrupted::killedAtEveryStep()
{
    LUMIVO_REQUIRE_STRACE(strace);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(AlbumFixture::installTemplates(program, AppPaths::installedDataFolder()));
    const QString src = dir.filePath(QStringLiteral("pictures"));
    QStringList lows;
    for (int i = 0; i < kPictures; ++i)
        lows.append(AlbumFixture::webCopies(src, QStringLiteral("picture %1").arg(i), i));
    // Each copy is whole when it holds the bytes of the version it was made from.
    QHash<QString, QByteArray> sources;
    for (const QString& file : AlbumFixture::filesUnder(src))
        sources.insert(file, TestPictures::readFile(QDir(src).filePath(file)));
    const auto sourceOf = [](const QString& copy) {
        // Pics/<base>MR.JPG comes from <base>MR.jpg; the low copies keep their names.
        QString name = copy.mid(5);
        name.replace(QLatin1String("MR.JPG"), QLatin1String("MR.jpg")).replace(QLatin1String("HR.JPG"), QLatin1String("HR.jpg"));
        return name;
    };

    const QStringList steps = {QStringLiteral("rename,renameat,renameat2"), QStringLiteral("fsync,fdatasync")};
    for (const QString& calls : steps) {
        bool finished = false;
        int n = 1;
        for (; !finished && n < 200; ++n) {
            const QString output = dir.filePath(QStringLiteral("site-%1").arg(n));
            QProcess child;
            child.setProgram(strace);
            child.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                           QStringLiteral("-e"),
                                           QStringLiteral("inject=%1:signal=KILL:when=%2").arg(calls).arg(n),
                                           QCoreApplication::applicationFilePath(), QStringLiteral("--generate"),
                                           program, output}
                               + lows);
            // Leaks cannot be looked for in a process that strace follows.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
            child.setProcessEnvironment(environment);
            child.start();
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            // A safety stop for a child that hangs, not a speed check.
            QVERIFY2(child.waitForFinished(120000), "the generation did not end");
            const QString what = QStringLiteral("%1 #%2").arg(calls).arg(n);
            finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            // strace ends with the signal that ended the generation.
            QVERIFY2(finished || child.exitStatus() == QProcess::CrashExit,
                     qPrintable(what + QStringLiteral(": the generation failed without being killed: ")
                                + QString::fromLocal8Bit(child.readAllStandardError())));

            // A page links only whole copies.
            const QString page = QDir(output).filePath(QStringLiteral("album.html"));
            if (QFileInfo::exists(page)) {
                const QStringList linked = linkedFiles(page);
                QCOMPARE(linked.size(), 3 * kPictures);
                for (const QString& file : linked) {
                    QVERIFY2(TestPictures::readFile(QDir(output).filePath(file)) == sources.value(sourceOf(file)),
                             qPrintable(what + QStringLiteral(": the page links ") + file + QStringLiteral(", which is not whole")));
                }
            }
            QVERIFY2(!finished || QFileInfo::exists(page), qPrintable(what));
            // Every copy under its own name is whole; only hidden files may be left over.
            for (const QString& file : AlbumFixture::filesUnder(QDir(output).filePath(QStringLiteral("Pics")))) {
                if (file.startsWith(QLatin1Char('.')))
                    continue;
                QVERIFY2(TestPictures::readFile(QDir(output).filePath(QStringLiteral("Pics/") + file))
                             == sources.value(sourceOf(QStringLiteral("Pics/") + file)),
                         qPrintable(what + QStringLiteral(": ") + file + QStringLiteral(" is not whole")));
            }
            // The pictures are all there, unchanged.
            QCOMPARE(AlbumFixture::filesUnder(src).size(), sources.size());
            for (auto it = sources.cbegin(); it != sources.cend(); ++it)
                QCOMPARE(TestPictures::readFile(QDir(src).filePath(it.key())), it.value());
        }
        QVERIFY2(finished, qPrintable(calls + QStringLiteral(": the generation never finished")));
        // Every copy was made with one such call at least: each was a place to be killed.
        QVERIFY2(n > 3 * kPictures, qPrintable(calls + QStringLiteral(": killed at %1 places only").arg(n - 1)));
    }
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--generate") == 0)
        return generate(argc, argv);
    QCoreApplication application(argc, argv);
    TestAlbumInterrupted test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_albuminterrupted.moc"
