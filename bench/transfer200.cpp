// Time to transfer a camera card of 200 files of 7.5 MB into an empty
// folder as the transfer window does (listing, naming, copying; the files
// are copied, never decoded), against `cp -r` of the same card folder.
//
//   bench_transfer200 <card folder> <scratch folder> [rounds]
//
// The card is made when it is missing (files of random bytes named like a
// camera's, IMG_0001.JPG ...). The two are measured in turns, in the same
// process run, after one warm-up of each, each into a fresh empty folder
// after the earlier copies were removed and the disk synced, with the order
// changing every round.
// Prints on standard output
//   ratio=R ours_ms=A cp_ms=B
// with the medians A and B and R = A / B.

#include "BenchTools.h"

#include "intake/CardTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kFiles = 200;
constexpr qint64 kFileBytes = 7'500'000;

bool makeCard(const QString& card)
{
    if (QDir(card).entryList(QDir::Files).size() == kFiles)
        return true;
    QDir().mkpath(card);
    QByteArray bytes(kFileBytes, Qt::Uninitialized);
    for (int i = 1; i <= kFiles; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(QStringLiteral("%1/IMG_%2.JPG").arg(card).arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Milliseconds of one transfer into the empty folder; negative on failure.
double timeOurs(const QString& card, const QString& destination)
{
    CardTransferOptions options;
    options.source = card;
    options.destination = destination;
    options.jpg = true;
    QElapsedTimer timer;
    timer.start();
    QDir().mkpath(destination);
    const CardListing listing = CardTransfer::list(options);
    const QList<CardCopyItem> items = CardTransfer::plan(options, listing, {});
    const CardTransferOutcome outcome = CardTransfer::run(items, listing.passes, false);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (outcome.transferred.size() != kFiles || !outcome.failures.isEmpty()) {
        std::fprintf(stderr, "transfer failed: %d copied\n", int(outcome.transferred.size()));
        return -1;
    }
    return ms;
}

double timeCp(const QString& card, const QString& destination)
{
    return bench::timeProgram({QStringLiteral("cp"), QStringLiteral("-r"), card, destination});
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_transfer200 <card folder> <scratch folder> [rounds]\n");
        return 2;
    }
    const QString card = QString::fromLocal8Bit(argv[1]);
    const QString scratch = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (!makeCard(card)) {
        std::fprintf(stderr, "cannot make the card in %s\n", argv[1]);
        return 1;
    }
    const QString ours = scratch + QStringLiteral("/ours");
    const QString theirs = scratch + QStringLiteral("/cp");
    std::vector<double> oursMs, cpMs;
    // Every copy starts alike: no earlier copy on the disk or in the page
    // cache's dirty pages, only the card.
    const auto fresh = [&] {
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
        QDir().mkpath(scratch);
        ::sync();
    };
    for (int round = 0; round <= rounds; ++round) {
        double a = 0;
        double b = 0;
        if (round % 2 == 0) {
            fresh();
            a = timeOurs(card, ours);
            fresh();
            b = timeCp(card, theirs);
        } else {
            fresh();
            b = timeCp(card, theirs);
            fresh();
            a = timeOurs(card, ours);
        }
        if (a < 0 || b < 0)
            return 1;
        std::fprintf(stderr, "round %d: ours %.1f ms, cp -r %.1f ms\n", round, a, b);
        if (round > 0) {   // round 0 warms the caches
            oursMs.push_back(a);
            cpMs.push_back(b);
        }
    }
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    const double a = bench::median(oursMs);
    const double b = bench::median(cpMs);
    std::printf("ratio=%.3f ours_ms=%.1f cp_ms=%.1f\n", a / b, a, b);
    return 0;
}
