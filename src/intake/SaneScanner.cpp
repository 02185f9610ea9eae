/*
 * Carries out the scan window's requests on the worker thread. Each slot gets the session and the
 * open scanner as it needs them, does its work, reports through signals and always ends with
 * jobEnded(). The scanner is opened on first use, from the chosen name or else the first one
 * listed, and is closed when another source is chosen so that the next request opens that one. A
 * scan can set the preset for its own length, takes pages until the feeder runs empty or something
 * stops it, ends the scanner's scan and then sets back the values the preset replaced. The cancel
 * flag is read by scan() before it opens anything and is passed by reference to every scanPage()
 * call.
 */
#include "intake/SaneScanner.h"

#include "intake/SaneDevice.h"
#include "intake/ScanFileWriter.h"

namespace {

const char* const kNoScannerMessage = "No scanner was found. Connect a scanner, switch it on and try again.";

} // namespace

SaneScanner::SaneScanner(QObject* parent) : QObject(parent)
{
    // Registering these types lets them travel as arguments of queued calls and signals between
    // the window's thread and this worker thread.
    qRegisterMetaType<ScanJob>();
    qRegisterMetaType<ScanSource>();
    qRegisterMetaType<QList<ScanSource>>();
    qRegisterMetaType<ScanOption>();
    qRegisterMetaType<QList<ScanOption>>();
}

SaneScanner::~SaneScanner()
{
    // The scanner closes before the session ends.
    m_device.reset();
    m_session.reset();
}

void SaneScanner::cancel()
{
    // The flag stays set until clearCancel(), so it also stops a scan that starts after it was
    // set.
    m_cancelRequested = true;
}

SaneSession& SaneScanner::session()
{
    // A session that could not open is tried again at the next request.
    if (!m_session || !m_session->isOpen()) {
        m_session.reset();
        m_session = std::make_unique<SaneSession>();
    }
    return *m_session;
}

void SaneScanner::listSources()
{
    QString error;
    const QList<ScanSource> sources = session().sources(&error);
    if (!error.isEmpty())
        emit failed(error);
    else
        emit sourcesListed(sources);
    emit jobEnded();
}

void SaneScanner::chooseSource(const QString& name)
{
    // Choosing the open scanner again keeps it open; any other name closes it, and the next
    // device() call opens the new one.
    if (name != m_chosen) {
        m_chosen = name;
        m_device.reset();
    }
    emit jobEnded();
}

SaneDevice* SaneScanner::device()
{
    if (m_device)
        return m_device.get();
    SaneSession& scanners = session();
    QString error;
    QString name = m_chosen;
    // An empty choice means the first scanner the session lists; no scanners at all is reported as
    // a failure, not as an empty result.
    if (name.isEmpty()) {
        const QList<ScanSource> sources = scanners.sources(&error);
        if (!error.isEmpty()) {
            emit failed(error);
            return nullptr;
        }
        if (sources.isEmpty()) {
            emit failed(QString::fromLatin1(kNoScannerMessage));
            return nullptr;
        }
        name = sources.first().name;
    }
    std::unique_ptr<SaneDevice> opened = scanners.open(name, &error);
    if (!opened) {
        emit failed(error);
        return nullptr;
    }
    m_device = std::move(opened);
    return m_device.get();
}

void SaneScanner::readOptions()
{
    if (SaneDevice* scanner = device())
        emit optionsRead(scanner->name(), scanner->options());
    emit jobEnded();
}

void SaneScanner::setOption(int index, const QVariant& value)
{
    if (SaneDevice* scanner = device()) {
        const SaneDevice::SetResult result = scanner->setOption(index, value);
        if (!result.ok)
            emit failed(result.error);
        // The dialog shows what the scanner made of it, refused or not.
        emit optionsRead(scanner->name(), scanner->options());
    }
    emit jobEnded();
}

bool SaneScanner::applyPreset(SaneDevice& scanner, QList<ScanPreset::Setting>& replaced)
{
    // The values to replace are read before anything is set, so they hold the scanner's own
    // settings. The first refused setting stops the loop and leaves the settings before it in
    // place; scan() still restores every replaced value.
    const QList<ScanOption> options = scanner.options();
    const QList<ScanPreset::Setting> preset = ScanPreset::settingsFor(options);
    replaced = ScanPreset::heldValues(preset, options);
    for (const ScanPreset::Setting& setting : preset) {
        const SaneDevice::SetResult result = scanner.setOption(setting.index, setting.value);
        if (!result.ok) {
            emit failed(result.error);
            return false;
        }
    }
    return true;
}

void SaneScanner::restoreSettings(SaneDevice& scanner, const QList<ScanPreset::Setting>& settings)
{
    // Stops at the first refused value. The options are sent even then, so the dialog shows what
    // the scanner actually holds.
    for (const ScanPreset::Setting& setting : settings) {
        const SaneDevice::SetResult result = scanner.setOption(setting.index, setting.value);
        if (!result.ok) {
            emit failed(result.error);
            break;
        }
    }
    // An open settings dialog shows the scanner's settings again.
    emit optionsRead(scanner.name(), scanner.options());
}

void SaneScanner::scan(const ScanJob& job)
{
    // A cancel that came before the request opens no scanner: the request only gives cancelled()
    // and jobEnded().
    SaneDevice* scanner = m_cancelRequested ? nullptr : device();
    if (m_cancelRequested) {
        emit cancelled();
    } else if (scanner) {
        QList<ScanPreset::Setting> replaced;
        // Without a preset the pages are scanned at once; with one, only when every setting took.
        // The restore runs even when the preset failed part way, so a partly set preset is undone.
        if (!job.preset || applyPreset(*scanner, replaced))
            scanPages(*scanner, job);
        if (job.preset)
            restoreSettings(*scanner, replaced);
    }
    emit jobEnded();
}

void SaneScanner::scanPages(SaneDevice& scanner, const ScanJob& job)
{
    // A feeder gives page after page until it runs empty; each whole page
    // is taken at once, so a cancel or a failure keeps the pages before it.
    const bool feeder = sourceFeedsPages(scanner.options());
    for (int taken = 0;; ++taken) {
        const SaneDevice::Page page =
            scanner.scanPage([this](int percent) { emit progress(percent); }, m_cancelRequested);
        // An empty feeder after at least one page is the normal end of a batch. On the first page
        // it is left to the checks below.
        if (page.noDocuments && taken > 0)
            break;
        if (page.cancelled) {
            emit cancelled();
            break;
        }
        if (!page.error.isEmpty()) {
            emit failed(page.error);
            break;
        }
        // A page that could not be written stops the batch, and so does any page from a flatbed.
        if (!takePage(page.image, job) || !feeder)
            break;
    }
    // Runs on every way out of the loop, so the scanner is ready for new settings and the next
    // scan.
    scanner.endScan();
}

bool SaneScanner::takePage(const QImage& page, const ScanJob& job)
{
    // A shown page goes out by signal and cannot fail. A written page fails when ScanFileWriter
    // gives no path.
    if (!job.toFile) {
        emit pageScanned(page);
        return true;
    }
    const ScanFileWriter::Result written = ScanFileWriter::writeNew(page, job.folder);
    if (written.path.isEmpty()) {
        emit failed(written.error);
        return false;
    }
    emit pageWritten(written.path);
    return true;
}
