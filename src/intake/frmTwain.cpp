/*
 * Builds the scan window's fixed layout of eight buttons and a status line (text, progress bar,
 * Cancel), and turns each click into a request to the ScannerThread. Replies come back as
 * SaneScanner signals handled by the on* slots. Each request raises m_running through started()
 * and each jobEnded lowers it, so the buttons stay disabled until every pending request has ended.
 * m_listing and m_settingsWanted record what a pending source listing or option read was asked
 * for. m_scanning marks a scan, so progress, Cancel and the failure text appear only for scans.
 */
#include "intake/frmTwain.h"

#include "core/Messages.h"
#include "intake/ScanOptionsDialog.h"
#include "intake/ScanSourceDialog.h"
#include "intake/ScanWindowRules.h"
#include "intake/ScannerThread.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The window's fixed layout, in twips (15 to a pixel).
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 2190;
constexpr int kClientHeight = 3975;
constexpr int kButtonLeft = 120;
constexpr int kButtonWidth = 1935;
constexpr int kButtonHeight = 375;
// The status line under the buttons: text, then progress and Cancel.
constexpr int kStatusHeight = 1575;
constexpr int kStatusLines = 4;

// One button: object name, caption, top edge in twips, and the member function its clicked signal
// calls on this window.
struct ButtonSpec {
    const char* name;
    const char* caption;
    int top;
    void (frmTwain::*click)();
};

// The tops step by 480 twips (32 px) from 120. The order here is the order of m_buttons, which
// button(name) searches.
constexpr ButtonSpec kButtons[] = {
    {"butShowSources", "Show Sources", 120, &frmTwain::ShowSources},
    {"butSelectSource", "Select Source", 600, &frmTwain::SelectSource},
    {"butAcquire", "Acquire", 1080, &frmTwain::Acquire},
    {"butAcquireBuffered", "AcquireBuffered", 1560, &frmTwain::AcquireBuffered},
    {"butAcquireFile", "AcquireFile", 2040, &frmTwain::AcquireFile},
    {"butAcquireNoUi", "AcquireNoUi", 2520, &frmTwain::AcquireNoUi},
    {"butShowUI", "Show UI", 3000, &frmTwain::ShowUI},
    {"butCapabilitiesForm", "Capabilities Form", 3480, &frmTwain::CapabilitiesForm},
};

// Integer division truncates: 375 twips give 25 px, 1935 give 129 px, and 7 would give 0.
constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace

frmTwain::frmTwain(Messages& messages, ShowPicture showPicture, QString scanFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_messages(messages),
      m_showPicture(std::move(showPicture)),
      m_scanFolder(std::move(scanFolder)),
      m_scanner(new ScannerThread(this))
{
    setObjectName(QStringLiteral("frmTwain"));
    setWindowTitle(QStringLiteral("Twain"));
    // 2190 twips make 146 px wide, and 3975 + 1575 = 5550 twips make 370 px high.
    setFixedSize(px(kClientWidth), px(kClientHeight + kStatusHeight));
    createButtons();
    createStatusLine();
    wireScanner();
}

frmTwain::~frmTwain() = default;

void frmTwain::createButtons()
{
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setAccessibleName(button->text());
        button->setGeometry(px(kButtonLeft), px(spec.top), px(kButtonWidth), px(kButtonHeight));
        connect(button, &QPushButton::clicked, this, spec.click);
        m_buttons.append(button);
    }
}

void frmTwain::createStatusLine()
{
    const int top = px(kClientHeight);
    const int width = px(kButtonWidth);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    // The label is four line spacings of the window's font high, so the progress bar and Cancel
    // are placed below it by that height, not at a fixed twips position.
    const int textHeight = fontMetrics().lineSpacing() * kStatusLines;
    m_status->setGeometry(px(kButtonLeft), top, width, textHeight);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = new QProgressBar(this);
    // The bar is 60 px narrower than the column, which leaves room for the 56 px Cancel button at
    // the right end of the same row.
    m_progress->setGeometry(px(kButtonLeft), top + textHeight + 2, width - 60, 22);
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("butCancel"));
    m_cancel->setGeometry(px(kButtonLeft) + width - 56, top + textHeight, 56, 26);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &frmTwain::CancelScan);
}

void frmTwain::wireScanner()
{
    // Every scanner reply reaches the window through one of these slots. jobEnded is the one that
    // balances each started().
    const SaneScanner* scanner = m_scanner->scanner();
    connect(scanner, &SaneScanner::sourcesListed, this, &frmTwain::onSourcesListed);
    connect(scanner, &SaneScanner::optionsRead, this, &frmTwain::onOptionsRead);
    connect(scanner, &SaneScanner::progress, this, &frmTwain::onProgress);
    connect(scanner, &SaneScanner::pageScanned, this, &frmTwain::onPageScanned);
    connect(scanner, &SaneScanner::pageWritten, this, &frmTwain::onPageWritten);
    connect(scanner, &SaneScanner::cancelled, this, &frmTwain::onCancelled);
    connect(scanner, &SaneScanner::failed, this, &frmTwain::onFailed);
    connect(scanner, &SaneScanner::jobEnded, this, &frmTwain::onJobEnded);
}

// Linear search by object name, e.g. "butAcquire". Returns nullptr when no button carries that
// name.
QPushButton* frmTwain::button(const QString& name) const
{
    for (QPushButton* button : m_buttons) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

ScanOptionsDialog* frmTwain::optionsDialog() const
{
    return m_optionsDialog;
}

ScanSourceDialog* frmTwain::sourceDialog() const
{
    return m_sourceDialog;
}

QString frmTwain::statusText() const
{
    return m_statusText;
}

void frmTwain::setStatus(const QString& text)
{
    // The unaltered text is kept for statusText() and the tooltip. Only the displayed copy gets a
    // zero-width space after each slash, so "/scans/a.png" may wrap after "/scans/".
    m_statusText = text;
    // A long path may break after any of its folders.
    QString shown = text;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    m_status->setText(shown);
    m_status->setToolTip(text);
}

void frmTwain::ShowSources()
{
    // Both buttons send the same listSources request. m_listing tells onSourcesListed whether to
    // show a message or open the chooser.
    m_listing = Listing::Message;
    started();
    m_scanner->listSources();
}

void frmTwain::SelectSource()
{
    m_listing = Listing::Selection;
    started();
    m_scanner->listSources();
}

void frmTwain::Acquire()
{
    // The flags are (toFile, preset). Both false scans into the picture view through
    // m_showPicture.
    startScan(false, false);
}

void frmTwain::AcquireBuffered()
{
    // The page is read into memory whole in either case.
    startScan(false, false);
}

void frmTwain::AcquireFile()
{
    // toFile makes the scanner write each page into m_scanFolder. AcquireNoUi sets preset instead.
    startScan(true, false);
}

void frmTwain::AcquireNoUi()
{
    startScan(false, true);
}

void frmTwain::ShowUI()
{
    // An open settings dialog is only raised, but the options are still read again. onOptionsRead
    // then refreshes that dialog instead of opening a second one.
    if (m_optionsDialog) {
        m_optionsDialog->raise();
        m_optionsDialog->activateWindow();
    }
    m_settingsWanted = true;
    started();
    m_scanner->readOptions();
}

void frmTwain::CapabilitiesForm() {}

void frmTwain::CancelScan()
{
    // Outside a scan this does nothing, so source listings and option reads are not cancelled from
    // here.
    if (!m_scanning)
        return;
    setStatus(QStringLiteral("Cancelling..."));
    m_scanner->cancel();
}

void frmTwain::closeEvent(QCloseEvent* event)
{
    // The thread ends when the window goes; a running scan stops first.
    m_scanner->cancel();
    if (m_optionsDialog)
        m_optionsDialog->close();
    QWidget::closeEvent(event);
}

void frmTwain::startScan(bool toFile, bool preset)
{
    // Set before started(), so showBusy shows the bar and Cancel and disables the settings dialog
    // for this scan.
    m_scanning = true;
    m_progress->setValue(0);
    setStatus(ScanWindowRules::progressText(0));
    started();
    ScanJob job;
    job.toFile = toFile;
    job.preset = preset;
    job.folder = m_scanFolder;
    m_scanner->scan(job);
}

void frmTwain::started()
{
    // Counts the requests still pending. Each one must be matched by a jobEnded, or the buttons
    // stay disabled.
    ++m_running;
    showBusy();
}

void frmTwain::showBusy()
{
    for (QPushButton* button : m_buttons)
        button->setEnabled(!isBusy());
    m_progress->setVisible(m_scanning);
    m_cancel->setVisible(m_scanning);
    if (m_optionsDialog)
        m_optionsDialog->setEnabled(!m_scanning);
}

void frmTwain::onSourcesListed(const QList<ScanSource>& sources)
{
    // Copied and reset first, so a later listing that no button asked for falls into the None case
    // and is ignored.
    const Listing listing = m_listing;
    m_listing = Listing::None;
    // An empty list always gets the message, even for Selection, because there is nothing to
    // choose.
    if (listing == Listing::Message || sources.isEmpty()) {
        m_messages.show(ScanWindowRules::sourcesMessage(sources));
        return;
    }
    if (listing != Listing::Selection)
        return;
    // Preselects the last chosen source. The dialog deletes itself on close, and the QPointer
    // m_sourceDialog then reads nullptr.
    auto* dialog = new ScanSourceDialog(sources, m_chosen, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_sourceDialog = dialog;
    // sources is captured by value so the chosen name can still be matched to its label after this
    // slot has returned. An empty choice changes nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog, sources] {
        const QString name = dialog->chosen();
        if (name.isEmpty())
            return;
        m_chosen = name;
        // The settings shown belong to the scanner used so far.
        if (m_optionsDialog)
            m_optionsDialog->close();
        // There is no break: if two sources share the name, the label of the last one is shown.
        for (const ScanSource& source : sources) {
            if (source.name == name)
                setStatus(ScanWindowRules::sourceLabel(source));
        }
        // Choosing the source is one more counted request, which ends with its own jobEnded.
        started();
        m_scanner->chooseSource(name);
    });
    dialog->open();
}

void frmTwain::onOptionsRead(const QString& source, const QList<ScanOption>& options)
{
    // An open settings dialog takes every option read, whether or not m_settingsWanted is set.
    if (m_optionsDialog) {
        m_optionsDialog->setOptions(source, options);
        return;
    }
    // With no dialog open, option reads that ShowUI did not ask for are dropped.
    if (!m_settingsWanted)
        return;
    m_settingsWanted = false;
    if (!ScanWindowRules::hasOwnSettings(options)) {
        m_messages.show(QString::fromLatin1(ScanWindowRules::kNotSupported));
        return;
    }
    auto* dialog = new ScanOptionsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOptions(source, options);
    // Each edit is a separate counted request, so the buttons stay disabled until it ends.
    connect(dialog, &ScanOptionsDialog::optionEdited, this, [this](int index, const QVariant& value) {
        started();
        m_scanner->setOption(index, value);
    });
    m_optionsDialog = dialog;
    dialog->show();
}

void frmTwain::onProgress(int percent)
{
    if (!m_scanning)
        return;
    // A negative percent sets the range to 0..0, which QProgressBar shows as a busy indicator and
    // leaves the value alone. For example, 40 gives range 0..100 and value 40.
    m_progress->setRange(0, percent < 0 ? 0 : 100);
    if (percent >= 0)
        m_progress->setValue(percent);
    setStatus(ScanWindowRules::progressText(percent));
}

void frmTwain::onPageScanned(const QImage& page)
{
    setStatus(ScanWindowRules::shownText(page));
    if (m_showPicture)
        m_showPicture(page);
}

void frmTwain::onPageWritten(const QString& path)
{
    setStatus(ScanWindowRules::writtenText(path));
}

void frmTwain::onCancelled()
{
    setStatus(QStringLiteral("Scan cancelled"));
}

void frmTwain::onFailed(const QString& message)
{
    // The status line says "Scan failed" only during a scan, but the message is shown for any
    // failed request.
    if (m_scanning)
        setStatus(QStringLiteral("Scan failed"));
    m_messages.show(message);
}

void frmTwain::onJobEnded()
{
    // Clamped, so an extra jobEnded cannot make the count negative. The flags reset only when the
    // last pending request ends: with two pending, the first end leaves m_scanning true.
    m_running = std::max(0, m_running - 1);
    if (m_running == 0) {
        m_scanning = false;
        m_listing = Listing::None;
        m_settingsWanted = false;
    }
    showBusy();
}
