#pragma once

// A print window's surroundings in a throw-away folder: program folder,
// settings, recorded messages, shared state, real picture files; and the
// CUPS scheduler with its PDF queues when the test needs a printer.

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "printing/DefaultPrinter.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct PrintHarness {
    QTemporaryDir dir;
    AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    RecordingMessages messages;
    AppState state;
    std::unique_ptr<SettingsStore> settings;
    PrinterChoice printers;

    PrintHarness()
    {
        QDir().mkpath(paths.programFolder());
        settings = std::make_unique<SettingsStore>(paths.settingsFile());
        state.PrintList.reset();
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    // A JPEG file of the picture.
    QString picture(const QString& relative, const QImage& image) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        TestPictures::writeFile(full, TestPictures::jpegBytes(image));
        return full;
    }
    QString flatPicture(const QString& relative, const QSize& size, const QColor& colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return picture(relative, image);
    }
};

namespace CupsTesting {

inline QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

inline bool schedulerRunning()
{
    return run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("is running"));
}

// The two PDF queues the test set-up adds (scripts/start-cups.sh).
inline const QString kPdf = QStringLiteral("PDF");
inline const QString kPdf2 = QStringLiteral("PDF2");

inline bool queuesReady()
{
    return schedulerRunning() && PrinterChoice::isInstalled(kPdf) && PrinterChoice::isInstalled(kPdf2);
}

// The folder the PDF queues write into.
inline QString pdfFolder()
{
    return qEnvironmentVariable("LUMIVO_CUPS_PDF_OUT", QStringLiteral("/var/spool/cups-pdf/lumivo"));
}

inline QStringList pdfFiles()
{
    QStringList files;
    const QFileInfoList infos = QDir(pdfFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : infos)
        files.append(info.absoluteFilePath());
    return files;
}

// Every job the queue has had (pending and completed).
inline int jobCount(const QString& queue)
{
    const QString listing = run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                         QStringLiteral("-o"), queue});
    return int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// What `lpstat -d` names as the default destination; empty when none.
inline QString reportedDefault()
{
    const QString line = run(QStringLiteral("lpstat"), {QStringLiteral("-d")}).trimmed();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
}

// The first page of a PDF at the resolution, through pdftoppm.
inline QImage renderPdf(const QString& pdf, int dpi, const QString& workFolder)
{
    const QString base = QDir(workFolder).filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                     pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

} // namespace CupsTesting

// Tests that need CUPS skip without it, unless the run says it must be there.
#define REQUIRE_CUPS()                                                                   \
    do {                                                                                 \
        if (!CupsTesting::queuesReady()) {                                               \
            if (qEnvironmentVariableIsSet("LUMIVO_TEST_CUPS"))                           \
                QFAIL("CUPS with the queues PDF and PDF2 is required (LUMIVO_TEST_CUPS)"); \
            QSKIP("no CUPS scheduler with the PDF queues");                              \
        }                                                                                \
    } while (false)
