/*
 * A dialog where pictures picked in a file-browser panel are gathered into a table, put in order,
 * turned, and then renamed as one batch to a base name. The panel provides folder navigation,
 * previews and the adding of files, and calls back into appendRow for each picked file. The table
 * keeps each file's full path in a data role of its first column and any failure reason in its
 * second. OK hands the table's paths in row order to BatchRename, removes renamed rows, marks
 * failed ones and emits picturesRenamed with an old-to-new path map. Renames left half done by an
 * earlier batch are finished through RenameSteps when the window starts and whenever the panel
 * changes folder.
 */
#include "intake/RenamePics.h"

#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "intake/BatchRename.h"
#include "intake/RenameSteps.h"
#include "widgets/FileBrowserPanel.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include "widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using FilePatterns::Type;

// Column 0 shows only the file name; the full path is kept under this role, and rowPaths, previews
// and row moves read it from there.
constexpr int kPathRole = Qt::UserRole;

// A double-click in the panel goes to onDoubleClick, and the panel's add actions deliver the
// picked files to addToList.
FileBrowserSettings renamePanel(const std::function<void(const QString&)>& onDoubleClick,
                                const std::function<void(const QList<PickedFile>&)>& addToList)
{
    FileBrowserSettings panel;
    panel.fileTypes = FileBrowserSettings::FileTypes::Two;
    panel.buttons = FileBrowserPanel::Up | FileBrowserPanel::Desktop | FileBrowserPanel::DriveC
                    | FileBrowserPanel::MyComputer | FileBrowserPanel::Network | FileBrowserPanel::Recent;
    panel.startFolder = FileBrowserSettings::StartFolder::Home;
    panel.expandPlayLists = false;
    panel.onFileDoubleClick = onDoubleClick;
    panel.addToList = addToList;
    return panel;
}

// The folder that holds the path ("/pics/2004" gives "/pics").
QString parentOf(const QString& path)
{
    // A path without a slash has no parent and gives empty text; a path directly under the root
    // ("/pics") gives "/" rather than empty text.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

RenamePics::RenamePics(SettingsStore& settings, const AppPaths& paths, Messages& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages)
{
    setObjectName(QStringLiteral("RenamePics"));
    setWindowTitle(QStringLiteral("Select and Rename Images"));
    // The double-click both shows the file and calls add(); the second callback turns each picked
    // file into a table row.
    m_panel = new FileBrowserPanel(
        settings, paths,
        renamePanel([this](const QString& path) {
            m_panel->previewFile(path);
            add();
        },
                    [this](const QList<PickedFile>& files) {
                        for (const PickedFile& file : files)
                            appendRow(file.path);
                    }),
        this);
    // build() places the panel's folder box and preview in the layout, so it runs once the panel
    // exists; startUp() then loads the settings into the panel.
    build();
    startUp();
}

RenamePics::~RenamePics() = default;

void RenamePics::build()
{
    txtShellFolder = m_panel->folderTextBox();
    // Two columns: the picture's name, and the reason a rename failed, which stays empty for new
    // rows.
    PicNames = named<QTableWidget>(this, "PicNames", 0, 2);
    PicNames->setHorizontalHeaderLabels({QStringLiteral("Picture"), QStringLiteral("Not renamed because")});
    PicNames->horizontalHeader()->setStretchLastSection(true);
    PicNames->setColumnWidth(0, 150);
    PicNames->setSelectionBehavior(QAbstractItemView::SelectRows);
    PicNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are never edited in place. The event filter lets arrow-key moves update the preview,
    // which the cell-click signals below do not cover.
    PicNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PicNames->installEventFilter(this);
    Add = dialogButton(this, "Add", QStringLiteral("Add >>>"));
    AddAll = dialogButton(this, "AddAll", QStringLiteral("Add All >>>"));
    RemoveAll = dialogButton(this, "RemoveAll", QStringLiteral("Remove All"));
    RemoveSelected = dialogButton(this, "RemoveSelected", QStringLiteral("Remove Selected"));
    RotateLeft = dialogButton(this, "RotateLeft", QStringLiteral("Rotate Left"));
    RotateRight = dialogButton(this, "RotateRight", QStringLiteral("Rotate Right"));
    MoveUp = dialogButton(this, "MoveUp", QStringLiteral("UP"));
    MoveDown = dialogButton(this, "MoveDown", QStringLiteral("Down"));
    BaseName = named<QLineEdit>(this, "BaseName");
    OK = dialogButton(this, "OK", QStringLiteral("OK"));
    Cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(named<QLabel>(this, "Label4", QStringLiteral("Select Pictures from this list")));
    left->addWidget(m_panel, 1);
    auto* nameRow = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(named<QLabel>(this, "Label3", QStringLiteral("Rename to:")));
    nameColumn->addWidget(BaseName);
    nameRow->addLayout(nameColumn);
    nameRow->addStretch(1);
    nameRow->addWidget(OK, 0, Qt::AlignBottom);
    nameRow->addWidget(Cancel, 0, Qt::AlignBottom);
    left->addLayout(nameRow);

    auto* middle = new QVBoxLayout;
    for (QPushButton* b : {Add, AddAll, RemoveAll, RemoveSelected})
        middle->addWidget(b);
    auto* turns = new QHBoxLayout;
    turns->addWidget(RotateLeft);
    turns->addWidget(RotateRight);
    middle->addLayout(turns);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(named<QLabel>(this, "Label2", QStringLiteral("Current Directory")));
    // The panel may give no folder box or no preview; each is placed only when present.
    if (txtShellFolder)
        right->addWidget(txtShellFolder);
    right->addWidget(named<QLabel>(this, "Label5", QStringLiteral("Click on a line to view image")));
    right->addWidget(PicNames, 2);
    auto* moves = new QHBoxLayout;
    moves->addStretch(1);
    moves->addWidget(MoveUp);
    moves->addWidget(MoveDown);
    moves->addStretch(1);
    right->addLayout(moves);
    if (ImageView* preview = m_panel->preview())
        right->addWidget(preview, 3);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 5);
    layout->addLayout(middle, 0);
    layout->addLayout(right, 6);
    resize(927, 703);

    connect(Add, &QPushButton::clicked, this, &RenamePics::add);
    connect(AddAll, &QPushButton::clicked, this, &RenamePics::addAll);
    connect(RemoveAll, &QPushButton::clicked, this, &RenamePics::removeAll);
    connect(RemoveSelected, &QPushButton::clicked, this, &RenamePics::removeSelected);
    connect(MoveUp, &QPushButton::clicked, this, &RenamePics::moveUp);
    connect(MoveDown, &QPushButton::clicked, this, &RenamePics::moveDown);
    connect(RotateLeft, &QPushButton::clicked, this, &RenamePics::rotateLeft);
    connect(RotateRight, &QPushButton::clicked, this, &RenamePics::rotateRight);
    connect(OK, &QPushButton::clicked, this, &RenamePics::okClicked);
    connect(Cancel, &QPushButton::clicked, this, &RenamePics::reject);
    // Single and double clicks on a row both show that row's picture.
    connect(PicNames, &QTableWidget::cellClicked, this, &RenamePics::previewActiveRow);
    connect(PicNames, &QTableWidget::cellDoubleClicked, this, &RenamePics::previewActiveRow);
}

void RenamePics::startUp()
{
    // Captured by value for the queued recovery call below, which runs only after this function
    // returns.
    const QString startFolder = m_settings.text(QStringLiteral("RecentCWP"));
    if (ImageView* preview = m_panel->preview()) {
        ResetImageView(*preview, true);
        preview->ZoomFit();
    }
    // A box is ticked only when the stored number is exactly 1.
    const bool jpg = m_settings.number(QStringLiteral("JPG")) == 1;
    const bool gif = m_settings.number(QStringLiteral("GIF")) == 1;
    m_panel->setTypeBoxValue(Type::Jpg, jpg ? 1 : 0);
    m_panel->setTypeBoxValue(Type::Gif, gif ? 1 : 0);
    m_panel->setRecentLocation(m_settings.text(QStringLiteral("CurrentPath")));
    // The first list comes from openingPatternList; later clicks use clickPatternList through
    // applyTypeBoxes.
    m_panel->setFileExts(BatchRename::openingPatternList(jpg, gif));
    // A click on a type box applies its pattern list at once.
    connect(m_panel, &FileBrowserPanel::typeBoxClicked, this, &RenamePics::applyTypeBoxes);
    // A batch stopped half way (a crash, a power cut) is finished in the
    // folder of the last batch as soon as the window runs (once whoever
    // follows its renames is connected), in any other when it is shown.
    QMetaObject::invokeMethod(
        this, [this, startFolder] { finishInterruptedRenames(startFolder); }, Qt::QueuedConnection);
    connect(m_panel, &FileBrowserPanel::folderChanged, this,
            [this] { finishInterruptedRenames(m_panel->currentFolder()); });
    // Only a saved folder longer than two characters is used, and the panel opens on its parent:
    // "/pics/2004" opens "/pics".
    if (startFolder.size() > 2) {
        const QString parent = parentOf(startFolder);
        if (!parent.isEmpty())
            m_panel->showFolder(parent);
    }
}

void RenamePics::finishInterruptedRenames(const QString& folder)
{
    // Recovery runs even when nothing was interrupted. The map is emitted only when recover
    // reports renamed files, and a message is shown only when recoveryMessage gives text.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const RenameSteps::Recovery recovery = RenameSteps::recover(folder);
    QHash<QString, QString> newPaths;
    for (const RenameSteps::Move& move : recovery.renamed)
        newPaths.insert(move.from, move.to);
    if (!newPaths.isEmpty())
        emit picturesRenamed(newPaths);
    const QString message = RenameSteps::recoveryMessage(recovery);
    if (!message.isEmpty())
        m_messages.show(message, Messages::Icon::Information);
}

void RenamePics::applyTypeBoxes()
{
    m_panel->setFileExts(BatchRename::clickPatternList(m_panel->typeBoxValue(Type::Jpg) == 1,
                                                       m_panel->typeBoxValue(Type::Gif) == 1));
}

// --- rows ---

QStringList RenamePics::rowPaths() const
{
    // Follows the current row order, so MoveUp and MoveDown decide the order handed to the rename.
    QStringList paths;
    for (int row = 0; row < PicNames->rowCount(); ++row)
        paths.append(PicNames->item(row, 0)->data(kPathRole).toString());
    return paths;
}

QString RenamePics::rowProblem(int row) const
{
    const QTableWidgetItem* item = PicNames->item(row, 1);
    // A row without a second-column item gives empty text.
    return item ? item->text() : QString();
}

void RenamePics::appendRow(const QString& path)
{
    const int row = PicNames->rowCount();
    PicNames->setRowCount(row + 1);
    auto* name = new QTableWidgetItem(QFileInfo(path).fileName());
    name->setData(kPathRole, path);
    name->setToolTip(QDir::toNativeSeparators(path));
    PicNames->setItem(row, 0, name);
    // Every row gets an empty reason item, so okClicked can write to item(row, 1) without a null
    // check.
    PicNames->setItem(row, 1, new QTableWidgetItem);
}

void RenamePics::add()
{
    m_panel->addSelected();
}

void RenamePics::addAll()
{
    m_panel->addAll();
}

void RenamePics::removeAll()
{
    PicNames->setRowCount(0);
}

void RenamePics::removeSelected()
{
    if (PicNames->rowCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex& index : PicNames->selectionModel()->selectedRows())
        rows.append(index.row());
    // With no selected rows, the current row is removed instead.
    if (rows.isEmpty() && PicNames->currentRow() >= 0)
        rows.append(PicNames->currentRow());
    // Rows are removed from the highest index down so that each removal leaves the rows still to
    // go in place: for rows 2 and 5, removing 5 first keeps 2 where it was.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        PicNames->removeRow(row);
}

void RenamePics::exchangeRows(int row, int other)
{
    for (int column = 0; column < PicNames->columnCount(); ++column) {
        // Both items are taken out before either is set back, so neither cell holds an item when
        // setItem fills it. Every column moves, so a path stays with its failure reason.
        QTableWidgetItem* first = PicNames->takeItem(row, column);
        QTableWidgetItem* second = PicNames->takeItem(other, column);
        PicNames->setItem(row, column, second);
        PicNames->setItem(other, column, first);
    }
}

void RenamePics::moveUp()
{
    const int row = PicNames->currentRow();
    // Row 0, or no current row (-1), stops here.
    if (row <= 0)
        return;
    // The current column may be -1; clamping it to 0 keeps setCurrentCell on a real cell while the
    // cursor follows the moved row.
    const int column = std::max(PicNames->currentColumn(), 0);
    exchangeRows(row, row - 1);
    PicNames->setCurrentCell(row - 1, column);
}

void RenamePics::moveDown()
{
    const int row = PicNames->currentRow();
    // rowCount() - 1 is the last row, which cannot go lower; an empty table also returns here,
    // since row is -1.
    if (row < 0 || row >= PicNames->rowCount() - 1)
        return;
    const int column = std::max(PicNames->currentColumn(), 0);
    exchangeRows(row, row + 1);
    PicNames->setCurrentCell(row + 1, column);
}

void RenamePics::previewActiveRow()
{
    const int row = PicNames->currentRow();
    if (row < 0 || row >= PicNames->rowCount())
        return;
    m_panel->previewFile(PicNames->item(row, 0)->data(kPathRole).toString());
}

bool RenamePics::eventFilter(QObject* watched, QEvent* event)
{
    // Only key release is handled, by which point the table has moved the current row, so the
    // preview shows the row reached. The event always goes on to QDialog, so the table still
    // handles it.
    if (watched == PicNames && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            previewActiveRow();
    }
    return QDialog::eventFilter(watched, event);
}

// --- turning ---

void RenamePics::rotateLeft()
{
    turn(-1);
}

void RenamePics::rotateRight()
{
    turn(1);
}

void RenamePics::turn(int quarterTurns)
{
    // Turns the picture shown in the preview, not a selected table row, and reloads it so the turn
    // is visible. On failure the error from turnPicture is shown and the preview is left as it
    // was.
    const QString path = m_panel->previewPath();
    QString error;
    if (!BatchRename::turnPicture(path, quarterTurns, &error)) {
        m_messages.show(error);
        return;
    }
    m_panel->previewFile(path);
}

// --- renaming ---

void RenamePics::okClicked()
{
    // The panel settings and the current folder are saved before any check, so they are kept even
    // when the list is empty or the name is refused.
    m_panel->storeSettings();
    const QString folder = m_panel->currentFolder();
    if (!folder.isEmpty())
        m_settings.setText(QStringLiteral("RecentCWP"), folder);
    if (PicNames->rowCount() == 0)
        return;
    const QString base = BaseName->text();
    // A base name that BatchRename refuses stops the batch before any file is touched.
    if (const QString problem = BatchRename::baseNameProblem(base); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return;
    }
    const QList<BatchRename::RowResult> results =
        BatchRename::rename(rowPaths(), base, [this](const QString& target) {
            // True only for Ok; Cancel and any other answer are passed back as false.
            return m_messages.ask(BatchRename::clashQuestion(target), Messages::Buttons::OkCancel,
                                  Messages::Icon::None)
                   == Messages::Answer::Ok;
        });
    // Read again after the rename but before any row is removed, so paths.at(row) still matches
    // the index of its result.
    const QStringList paths = rowPaths();
    const QString previewed = m_panel->previewPath();
    QHash<QString, QString> newPaths;
    int failed = 0;
    // Walks from the last row upward so that removing a renamed row does not shift the rows not
    // yet visited; results are read as one per row in table order.
    for (int row = int(results.size()) - 1; row >= 0; --row) {
        const BatchRename::RowResult& result = results.at(row);
        switch (result.status) {
        case BatchRename::RowResult::Status::Renamed: {
            // Both sides are cleaned before they are compared, so a rename that ends at the same
            // path is not reported as a change.
            const QString oldPath = QDir::cleanPath(paths.at(row));
            if (result.newPath != oldPath) {
                newPaths.insert(oldPath, result.newPath);
                // The preview (and so a turn) stays with its picture.
                if (!previewed.isEmpty() && QDir::cleanPath(previewed) == oldPath)
                    m_panel->previewFile(result.newPath);
            }
            PicNames->removeRow(row);
            break;
        }
        case BatchRename::RowResult::Status::Failed:
            PicNames->item(row, 1)->setText(result.error);
            ++failed;
            break;
        // A row the batch did not reach keeps its place and has any earlier reason cleared.
        case BatchRename::RowResult::Status::NotReached:
            PicNames->item(row, 1)->setText(QString());
            break;
        }
    }
    if (!newPaths.isEmpty())
        emit picturesRenamed(newPaths);
    // Only Failed rows are counted; passing failed as n picks the singular or plural text.
    if (failed > 0)
        m_messages.show(tr("%n picture(s) could not be renamed. They keep their names and stay in the list "
                           "with the reason.",
                           nullptr, failed),
                        Messages::Icon::Warning);
}
