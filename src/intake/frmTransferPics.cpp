/*
 * Runs the picture transfer dialog. Its fields are filled from stored options, then checked and
 * stored again when OK is pressed. The transfer runs in two steps on the shared work pool: a
 * listing, whose result fills the folder and file lists and is planned into copy items on the GUI
 * thread so clash questions can be asked, then the copying, which reports progress back through
 * queued calls. When copying ends, or the listing finds nothing, end passes the outcome on, emits
 * transferDone and closes the dialog. While it runs, the controls are disabled and Cancel and
 * closing are ignored.
 */
#include "intake/frmTransferPics.h"

#include "core/AppState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/WorkThreads.h"
#include "core/settings/SettingsStore.h"
#include "intake/CardNames.h"

#include "widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Passes every message on and notes whether one was shown.
class NotingMessages final : public Messages {
public:
    // Lets checked tell whether CheckDir has already told the user something, so that it only adds
    // its own warning when nothing was shown.
    explicit NotingMessages(Messages& inner) : m_inner(inner) {}
    void show(const QString& text, Icon icon) override
    {
        m_shown = true;
        m_inner.show(text, icon);
    }
    Answer ask(const QString& text, Buttons buttons, Icon icon) override
    {
        m_shown = true;
        return m_inner.ask(text, buttons, icon);
    }
    bool shown() const { return m_shown; }

private:
    Messages& m_inner;
    bool m_shown = false;
};

} // namespace

frmTransferPics::frmTransferPics(AppState& state, SettingsStore& settings, Messages& messages, QWidget* parent)
    : QDialog(parent), m_state(state), m_settings(settings), m_messages(messages)
{
    setObjectName(QStringLiteral("frmTransferPics"));
    setWindowTitle(QStringLiteral("Transfer Pictures"));
    build();
    // Both watchers and all connections exist before load runs, and so before any OK click can
    // start work.
    m_listing = new QFutureWatcher<CardListing>(this);
    m_copying = new QFutureWatcher<CardTransferOutcome>(this);
    connect(m_listing, &QFutureWatcherBase::finished, this, &frmTransferPics::listed);
    connect(m_copying, &QFutureWatcherBase::finished, this, &frmTransferPics::copied);
    connect(OK, &QPushButton::clicked, this, &frmTransferPics::okClicked);
    connect(Cancel, &QPushButton::clicked, this, &frmTransferPics::reject);
    connect(BrowseSource, &QPushButton::clicked, this, &frmTransferPics::browseSource);
    connect(DestBrowse, &QPushButton::clicked, this, &frmTransferPics::browseDestination);
    // load may ask a question, so it runs last, when every control is ready.
    load();
}

frmTransferPics::~frmTransferPics()
{
    // The workers use nothing of the window but its event queue.
    m_listing->future().waitForFinished();
    m_copying->future().waitForFinished();
}

void frmTransferPics::build()
{
    SearchSubDirs = named<QCheckBox>(this, "SearchSubDirs", QStringLiteral("Check Sub Directories"));
    SearchSubDirs->setToolTip(QStringLiteral("This will check all subdirectories from here down"));
    DeletePicturesAfterCopy = named<QCheckBox>(this, "DeletePicturesAfterCopy",
                                               QStringLiteral("Move Pictures  (removes them from source Directory)"));
    PictureSource = named<QLineEdit>(this, "PictureSource");
    BrowseSource = dialogButton(this, "BrowseSource", QStringLiteral("Browse"));
    Destination = named<QLineEdit>(this, "Destination");
    DestBrowse = dialogButton(this, "DestBrowse", QStringLiteral("Browse"));
    RenamePics = named<QLineEdit>(this, "RenamePics");
    RenamePics->setToolTip(
        QStringLiteral("It is best to use a name that describes the event like Pool- or Birthday-"));
    FilesLab = named<QLabel>(this, "FilesLab", QStringLiteral("Files copied"));
    FilesCopied = named<QLineEdit>(this, "FilesCopied");
    FilesCopied->setReadOnly(true);
    DirList = named<QListWidget>(this, "DirList");
    Jpg = named<QCheckBox>(this, "Jpg", QStringLiteral("Jpg"));
    Tiff = named<QCheckBox>(this, "Tiff", QStringLiteral("Tiff"));
    Other = named<QLineEdit>(this, "Other");
    // Keeps the extra-type box narrow beside the two check boxes.
    Other->setMaximumWidth(60);
    DisplayPicsAT = named<QCheckBox>(this, "DisplayPicsAT", QStringLiteral("Display Pictures when done"));
    FilesList = named<QListWidget>(this, "FilesList");
    OK = dialogButton(this, "OK", QStringLiteral("OK"));
    OK->setDefault(true);
    Cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(SearchSubDirs);
    top->addWidget(DeletePicturesAfterCopy);
    top->addStretch(1);

    auto* source = new QHBoxLayout;
    source->addWidget(PictureSource, 1);
    source->addWidget(BrowseSource);
    auto* destination = new QHBoxLayout;
    destination->addWidget(Destination, 1);
    destination->addWidget(DestBrowse);

    // Left: name, types, display, buttons; middle: progress; right: the lists.
    auto* left = new QVBoxLayout;
    left->addWidget(named<QLabel>(this, "Label4", QStringLiteral("Rename Picture on transfer")));
    left->addWidget(RenamePics);
    auto* types = new QHBoxLayout;
    types->addWidget(Jpg);
    types->addWidget(Tiff);
    types->addWidget(Other);
    types->addWidget(named<QLabel>(this, "Label3", QStringLiteral("Other")));
    types->addStretch(1);
    left->addLayout(types);
    left->addWidget(DisplayPicsAT);
    left->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    buttons->addStretch(1);
    left->addLayout(buttons);

    auto* middle = new QVBoxLayout;
    middle->addWidget(FilesLab);
    middle->addWidget(FilesCopied);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(named<QLabel>(this, "Label1", QStringLiteral("Directory")));
    right->addWidget(DirList, 1);
    right->addWidget(named<QLabel>(this, "Label5", QStringLiteral("File(s)")));
    right->addWidget(FilesList, 1);

    auto* lower = new QHBoxLayout;
    lower->addLayout(left, 3);
    lower->addLayout(middle, 2);
    lower->addLayout(right, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(source);
    layout->addWidget(named<QLabel>(this, "Label2", QStringLiteral("Destination Directory")));
    layout->addLayout(destination);
    layout->addLayout(lower, 1);
    resize(546, 310);
}

void frmTransferPics::load()
{
    // The rename text is not among the loaded values, so RenamePics starts empty each time.
    const CardTransferOptions stored = CardTransferOptions::load(m_settings);
    PictureSource->setText(stored.source);
    Destination->setText(stored.destination);
    SearchSubDirs->setChecked(stored.subFolders);
    Jpg->setChecked(stored.jpg);
    Tiff->setChecked(stored.tiff);
    Other->setText(stored.other);
    DisplayPicsAT->setChecked(stored.display);
    DeletePicturesAfterCopy->setChecked(stored.move);
    // The defaults question is asked only when no picture type is stored; a No leaves every type
    // unticked.
    if (stored.anyType())
        return;
    if (m_messages.ask(QString::fromLatin1(CardTransfer::kDefaultsQuestion), Messages::Buttons::YesNo,
                       Messages::Icon::None)
        != Messages::Answer::Yes)
        return;
    // The defaults are JPG, display when done, and move.
    Jpg->setChecked(true);
    DisplayPicsAT->setChecked(true);
    DeletePicturesAfterCopy->setChecked(true);
}

CardTransferOptions frmTransferPics::options() const
{
    CardTransferOptions options;
    options.source = PictureSource->text();
    options.destination = Destination->text();
    options.subFolders = SearchSubDirs->isChecked();
    options.jpg = Jpg->isChecked();
    options.tiff = Tiff->isChecked();
    options.other = Other->text();
    options.display = DisplayPicsAT->isChecked();
    options.move = DeletePicturesAfterCopy->isChecked();
    options.baseName = RenamePics->text();
    return options;
}

void frmTransferPics::browseSource()
{
    QString path = PictureSource->text();
    QString title = QStringLiteral("Select Picture Directory source");
    DirectoryPicker(this, path, title, m_chooseFolder);
    if (!path.isEmpty())
        PictureSource->setText(path);
}

void frmTransferPics::browseDestination()
{
    QString path = Destination->text();
    QString title = QStringLiteral("Select where to move Pictures to");
    DirectoryPicker(this, path, title, m_chooseFolder);
    if (!path.isEmpty())
        Destination->setText(path);
}

// Checks run in a fixed order and stop at the first failure, each with its own message. The
// options are stored after the type and name checks but before the folder checks, so a bad
// destination or source still keeps what the user typed.
bool frmTransferPics::checked(const CardTransferOptions& options)
{
    if (!options.anyType()) {
        m_messages.show(QString::fromLatin1(CardTransfer::kNoTypeMessage), Messages::Icon::Warning);
        return false;
    }
    if (const QString problem = CardTransfer::nameProblem(options); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return false;
    }
    options.store(m_settings);
    if (options.destination.isEmpty()) {
        m_messages.show(QString::fromLatin1(CardTransfer::kNoDestinationMessage));
        return false;
    }
    NotingMessages noting(m_messages);
    if (!CheckDir(options.destination, noting)) {
        // A general warning appears only when CheckDir showed nothing, so one failure never gives
        // two messages.
        if (!noting.shown())
            m_messages.show(CardTransfer::destinationMessage(options.destination), Messages::Icon::Warning);
        return false;
    }
    if (options.source.isEmpty()) {
        m_messages.show(QString::fromLatin1(CardTransfer::kNoSourceMessage));
        return false;
    }
    if (const QString problem = CardTransfer::sourceProblem(options.source); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return false;
    }
    return true;
}

void frmTransferPics::okClicked()
{
    // A second click while a transfer runs is ignored.
    if (m_running)
        return;
    // The lists are cleared before the checks, so a failed check also leaves them empty.
    FilesList->clear();
    DirList->clear();
    const CardTransferOptions chosen = options();
    if (!checked(chosen))
        return;
    // Kept for listed and end, which run after this returns and read the source, move and display
    // choices from it.
    m_runOptions = chosen;
    setRunning(true);
    // chosen is captured by value, so the worker never reads the widgets.
    m_listing->setFuture(QtConcurrent::run(WorkThreads::pool(), [chosen] { return CardTransfer::list(chosen); }));
}

void frmTransferPics::listed()
{
    const CardListing listing = m_listing->result();
    for (const QString& folder : listing.folders)
        DirList->addItem(CardNames::readable(folder));
    for (const QString& file : listing.subFolderFiles)
        FilesList->addItem(CardNames::readable(file));
    // Kept for showProgress, which looks each pass's caption up by its index.
    m_passes = listing.passes;
    // With nothing to copy, end runs with an empty outcome, so the dialog still finishes, emits
    // transferDone and closes.
    if (listing.fileCount() == 0) {
        m_messages.show(CardTransfer::nothingFoundMessage(m_runOptions.source));
        end({});
        return;
    }
    // Planning runs on the GUI thread because its clash callback shows a question; only an Ok
    // answer returns true.
    const QList<CardCopyItem> items = CardTransfer::plan(m_runOptions, listing, [this](const QString& target) {
        return m_messages.ask(CardTransfer::clashQuestion(target), Messages::Buttons::OkCancel,
                              Messages::Icon::None)
               == Messages::Answer::Ok;
    });
    const QList<CardPass> passes = listing.passes;
    const bool move = m_runOptions.move;
    // The first pass's count is shown at 0 done before copying starts: items in passes 0, 0 and 1
    // give "0 of 2".
    if (!items.isEmpty()) {
        const int first = items.first().pass;
        showProgress(first, 0, int(std::count_if(items.cbegin(), items.cend(),
                                                 [first](const CardCopyItem& item) { return item.pass == first; })));
    }
    // items, passes and move are copied into the worker; this is captured only for the progress
    // callback, which posts each update to the GUI thread instead of touching widgets from the
    // pool.
    m_copying->setFuture(QtConcurrent::run(WorkThreads::pool(), [this, items, passes, move] {
        return CardTransfer::run(items, passes, move, [this](int pass, int done, int total) {
            QMetaObject::invokeMethod(this, [this, pass, done, total] { showProgress(pass, done, total); },
                                      Qt::QueuedConnection);
        });
    }));
}

void frmTransferPics::showProgress(int pass, int done, int total)
{
    // A pass outside m_passes is ignored, so a stray index never reads past the list.
    if (pass < 0 || pass >= m_passes.size())
        return;
    FilesLab->setText(CardTransfer::passCaption(m_passes.at(pass)));
    // A total of 0 or less shows only the count done.
    FilesCopied->setText(total > 0 ? QStringLiteral("%1 of %2").arg(done).arg(total) : QString::number(done));
}

void frmTransferPics::copied()
{
    end(m_copying->result());
}

void frmTransferPics::end(const CardTransferOutcome& outcome)
{
    // The outcome is handed on before any problem summary is shown.
    CardTransfer::finish(m_state, outcome, m_runOptions.display);
    if (const QString problems = CardTransfer::problemSummary(outcome); !problems.isEmpty())
        m_messages.show(problems, Messages::Icon::Warning);
    setRunning(false);
    // transferDone is emitted before the dialog closes.
    emit transferDone();
    accept();
}

void frmTransferPics::setRunning(bool running)
{
    m_running = running;
    // OK and Cancel are included, so no second run or cancel can start; the two lists and the
    // progress box stay enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{
             SearchSubDirs, DeletePicturesAfterCopy, PictureSource, BrowseSource, Destination, DestBrowse,
             RenamePics, Jpg, Tiff, Other, DisplayPicsAT, OK, Cancel})
        control->setEnabled(!running);
}

void frmTransferPics::reject()
{
    // A running transfer ends by itself; the window closes with it.
    if (m_running)
        return;
    QDialog::reject();
}

void frmTransferPics::closeEvent(QCloseEvent* event)
{
    // The close is refused while a transfer runs, in the same way reject is.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
