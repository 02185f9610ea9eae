/*
 * Runs the web album window: a file browser panel, an album list model and a preview in one modal
 * dialog. The constructor installs the replaceable dialog hooks and the panel's callbacks (a
 * double click previews a file, then adds it; picked files become album rows). It then builds the
 * layout, connects the buttons and finally runs openingSteps, which loads the settings and opens
 * the remembered folder. m_previewPath is shared state: list clicks, panel selections and double
 * clicks set it, and the turn buttons act on it. OK stores the settings first, checks what is
 * missing, runs the page generator under a wait cursor and closes only when a page was written.
 */
#include "webalbum/CreateWebPage.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/pictures/ImageEdit.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "picking/SelectDir.h"
#include "webalbum/AlbumListModel.h"
#include "webalbum/AlbumPageGenerator.h"
#include "webalbum/AlbumTurner.h"
#include "webalbum/AlbumWindowRules.h"
#include "webalbum/frmCaption.h"
#include "widgets/FileBrowserPanel.h"
#include "widgets/ImageView.h"
#include "widgets/NamedWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Type = FilePatterns::Type;

// The wait cursor while the page is made; the work does not yield.
class BusyCursor {
public:
    // Each override set here is paired with one restore in the destructor. Copying is deleted so
    // that no copy can restore a second time.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString checkText(bool ticked)
{
    // Ticks are stored as the text "1" or "0"; openingSteps reads them back as numbers compared
    // with 1.
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

CreateWebPage::CreateWebPage(AppState& state, SettingsStore& settings, const AppPaths& paths,
                             Messages& messages, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_settings(settings)
    , m_paths(paths)
    , m_messages(messages)
{
    setWindowTitle(QStringLiteral("Select Images"));
    setModal(true);
    // The model is parented to the dialog and must exist before buildLayout, which gives it to
    // List1.
    m_album = new AlbumListModel(this);

    // These default hooks show the real dialogs. BrowseOuputDirClicked reads the picker's result
    // from SelectedDirectory afterwards.
    runFolderPicker = [this](QWidget* owner) {
        // The output folder is chosen among folders, with the path in sight.
        frmSelectDir picker(m_state, m_settings, m_paths, owner, frmSelectDir::Shows::FoldersWithPath);
        picker.exec();
    };
    // The open-file dialog starts in the program's Templates folder. Cancelling gives an empty
    // path, which BrowseTemplateFileClicked ignores.
    chooseTemplateFile = [this](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Template"),
                                            m_paths.programFile(QStringLiteral("Templates")));
    };
    runCaptionDialog = [](QDialog& dialog) { dialog.exec(); };

    FileBrowserSettings host;
    host.fileTypes = FileBrowserSettings::FileTypes::Two;
    host.buttons = FileBrowserPanel::Desktop | FileBrowserPanel::DriveC | FileBrowserPanel::MyComputer
        | FileBrowserPanel::Network | FileBrowserPanel::Recent | FileBrowserPanel::Up;
    host.startFolder = FileBrowserSettings::StartFolder::Home;
    host.viewModeFromSetting = false;
    host.expandPlayLists = false;
    // The preview is set first so m_previewPath names the double-clicked file; Add then adds the
    // panel's selection.
    host.onFileDoubleClick = [this](const QString& path) {
        showPreview(path);
        Add();
    };
    // The panel calls this with the files it picked. Each one is appended as an album row with its
    // name and path.
    host.addToList = [this](const QList<PickedFile>& files) {
        for (const PickedFile& file : files)
            m_album->append(file.name, file.path);
    };
    // The panel must exist before buildLayout, which places it and takes its preview widget into
    // the right column.
    m_panel = new FileBrowserPanel(settings, paths, std::move(host), this);
    buildLayout();

    connect(m_panel, &FileBrowserPanel::selectionHandled, this, [this] {
        // A new selection ends the whole-view scope set by AddAll, so firstViewItem reads the
        // selection again. An empty preview path keeps the previous one.
        m_scopeAll = false;
        if (!m_panel->previewPath().isEmpty())
            m_previewPath = m_panel->previewPath();
    });
    // A click on a type box narrows the view at once, to low resolution copies only.
    connect(m_panel, &FileBrowserPanel::typeBoxClicked, this, [this] {
        // A type box value of 1 counts as ticked.
        m_panel->setFileExts(AlbumWindowRules::clickPattern(m_panel->typeBoxValue(Type::Jpg) == 1,
                                                            m_panel->typeBoxValue(Type::Gif) == 1));
    });
    connect(AddButton, &QPushButton::clicked, this, &CreateWebPage::Add);
    connect(AddAllButton, &QPushButton::clicked, this, &CreateWebPage::AddAll);
    connect(RemoveAllButton, &QPushButton::clicked, this, &CreateWebPage::RemoveAll);
    connect(RemoveSelectedButton, &QPushButton::clicked, this, &CreateWebPage::RemoveSelected);
    connect(List1, &QTableView::clicked, this, [this](const QModelIndex& index) { rowClicked(index.row()); });
    connect(List1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { editCaption(index.row()); });
    connect(RotateLeft, &QPushButton::clicked, this, &CreateWebPage::RotateLeftClicked);
    connect(RotateRight, &QPushButton::clicked, this, &CreateWebPage::RotateRightClicked);
    connect(BrowseOuputDir, &QPushButton::clicked, this, &CreateWebPage::BrowseOuputDirClicked);
    connect(BrowseTemplateFile, &QPushButton::clicked, this, &CreateWebPage::BrowseTemplateFileClicked);
    connect(OK, &QPushButton::clicked, this, &CreateWebPage::OkClicked);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, after every connection is made, so the settings it applies reach a fully wired
    // window.
    openingSteps();
}

CreateWebPage::~CreateWebPage() = default;

void CreateWebPage::buildLayout()
{
    AddButton = dialogButton(this, "AddButton", QStringLiteral("Add >>>"));
    AddAllButton = dialogButton(this, "AddAllButton", QStringLiteral("Add All >>>"));
    RemoveAllButton = dialogButton(this, "RemoveAllButton", QStringLiteral("Remove All"));
    RemoveSelectedButton = dialogButton(this, "RemoveSelectedButton", QStringLiteral("Remove Selected"));
    RotateLeft = dialogButton(this, "RotateLeft", QStringLiteral("Rotate Left"));
    RotateRight = dialogButton(this, "RotateRight", QStringLiteral("Rotate Right"));
    OK = dialogButton(this, "OK", QStringLiteral("OK"));
    Cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));
    BrowseTemplateFile = dialogButton(this, "BrowseTemplateFile", QStringLiteral("Template"));
    BrowseOuputDir = dialogButton(this, "BrowseOuputDir", QStringLiteral("Output Directory"));
    MovePlaced = new QCheckBox(QStringLiteral("Move placed"), this);
    MovePlaced->setToolTip(QStringLiteral("This will move the placed Pictures to a Placed Sub Directory"));
    PageName = new QLineEdit(this);
    ImagesSub = new QLineEdit(this);
    WebPageTemplate = new QLineEdit(this);
    OutputDirectory = new QLineEdit(this);

    List1 = new QTableView(this);
    List1->setModel(m_album);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Titles and captions change only through the caption dialog opened by a double click.
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->verticalHeader()->hide();
    // The columns share the list's width, so that every column is in sight;
    // a cut text keeps its ends (a path its folder and file name), the tool
    // tip gives it whole.
    List1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    List1->setTextElideMode(Qt::ElideMiddle);
    List1->setWordWrap(false);

    // Left: the panel and the page settings.
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Select Pictures from this list"), this));
    // The folder buttons side by side, each as wide as its text needs.
    m_panel->setMinimumWidth(m_panel->sizeHint().width());
    left->addWidget(m_panel, 1);
    auto* dirInfo = new QGroupBox(QStringLiteral("Directory and File Information"), this);
    auto* grid = new QGridLayout(dirInfo);
    grid->addWidget(new QLabel(QStringLiteral("Current Web Page"), dirInfo), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Image Folder Name"), dirInfo), 0, 1);
    grid->addWidget(PageName, 1, 0);
    grid->addWidget(ImagesSub, 1, 1);
    grid->addWidget(WebPageTemplate, 2, 0, 1, 2);
    grid->addWidget(BrowseTemplateFile, 2, 2);
    grid->addWidget(OutputDirectory, 3, 0, 1, 2);
    grid->addWidget(BrowseOuputDir, 3, 2);
    left->addWidget(dirInfo);

    // Middle: the list buttons, the turns and Move placed.
    auto* middle = new QVBoxLayout;
    middle->addSpacing(40);
    for (QPushButton* each : {AddButton, AddAllButton, RemoveAllButton, RemoveSelectedButton})
        middle->addWidget(each);
    auto* turns = new QHBoxLayout;
    turns->addWidget(RotateLeft);
    turns->addWidget(RotateRight);
    middle->addLayout(turns);
    middle->addWidget(MovePlaced);
    middle->addStretch(1);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(OK);
    okRow->addWidget(Cancel);
    middle->addLayout(okRow);

    // Right: the folder text, the album list and the preview.
    auto* right = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("Click on a line to view image - Double Click to add or change "
                                                "Title and or Caption"),
                                 this);
    listLabel->setWordWrap(true);
    right->addWidget(listLabel);
    right->addWidget(List1, 3);
    // The panel may have no preview. When it has one, adding it here moves it into the right
    // column.
    if (ImageView* preview = m_panel->preview()) {
        preview->setMinimumSize(300, 240);
        right->addWidget(preview, 4);
    }

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 5);
    columns->addLayout(middle, 0);
    columns->addLayout(right, 5);
    // The layout gives the smallest size at which nothing is cut.
    columns->setSizeConstraint(QLayout::SetMinimumSize);
    // The window opens at 1100 by 720 pixels at least, and larger when the layout's minimum needs
    // more.
    resize(minimumSizeHint().expandedTo(QSize(1100, 720)));
}

void CreateWebPage::openingSteps()
{
    // The raw RecentCWP value is kept unless startFolder gives a cut folder below. recentCwpToSave
    // later works on whichever of the two is held here.
    m_startFolder = m_settings.text(QStringLiteral("RecentCWP"));
    if (ImageView* preview = m_panel->preview())
        preview->ZoomFit();
    m_state.ListReady = false;

    // Only a stored number of 1 ticks a box; any other value leaves it unticked.
    const bool jpg = m_settings.number(QStringLiteral("JPG")) == 1;
    const bool gif = m_settings.number(QStringLiteral("GIF")) == 1;
    m_panel->setTypeBoxValue(Type::Jpg, jpg ? 1 : 0);
    m_panel->setTypeBoxValue(Type::Gif, gif ? 1 : 0);
    MovePlaced->setChecked(m_settings.number(QStringLiteral("MovePlaced")) == 1);
    m_panel->setRecentLocation(m_settings.text(QStringLiteral("CurrentPath")));
    ImagesSub->setText(m_settings.text(QStringLiteral("ImagesSub")));
    // The opening pattern is applied after the type boxes are set, and may differ from what a
    // later box click gives.
    m_panel->setFileExts(AlbumWindowRules::openingPattern(jpg, gif));

    const QString start = AlbumWindowRules::startFolder(m_startFolder);
    if (!start.isEmpty()) {
        m_startFolder = start;
        m_panel->showFolder(start);
    }
}

void CreateWebPage::Add()
{
    m_panel->addSelected();
}

void CreateWebPage::AddAll()
{
    m_panel->addAll();
    // Marks the whole view as the scope, so OK remembers the folder of the view's first item
    // rather than of the selection.
    m_scopeAll = true;
}

void CreateWebPage::RemoveAll()
{
    m_album->clear();
}

void CreateWebPage::RemoveSelected()
{
    m_album->removeAt(selectedRow());
}

int CreateWebPage::selectedRow() const
{
    const QModelIndexList rows = List1->selectionModel()->selectedRows();
    // -1 when no row is selected. Single selection means at most one row is ever there.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CreateWebPage::rowClicked(int row)
{
    // Rows outside the model are ignored, so a stale index changes nothing.
    if (row < 0 || row >= m_album->rowCount())
        return;
    List1->selectRow(row);
    showPreview(m_album->row(row).path);
}

void CreateWebPage::showPreview(const QString& path)
{
    // The path is recorded even without a preview widget, so the turn buttons still act on it.
    m_previewPath = path;
    ImageView* preview = m_panel->preview();
    if (!preview)
        return;
    QString error;
    const QImage picture = ImageEdit::readPicture(path, &error, QSize(2048, 2048));
    // A picture that cannot be read leaves the preview empty.
    preview->setKeepAspect(true);
    preview->setPicture(picture);
    preview->ZoomFit();
}

// Passes the row to the caption dialog through the Caption fields of AppState and reads the
// results back from the same fields.
void CreateWebPage::editCaption(int row)
{
    if (row < 0 || row >= m_album->rowCount())
        return;
    List1->selectRow(row);
    const AlbumRow& entry = m_album->row(row);
    m_state.CaptionPicture = entry.path;
    m_state.CaptionTitle = entry.title;
    m_state.CaptionText = entry.caption;
    {
        frmCaption dialog(m_state, this);
        runCaptionDialog(dialog);
    }
    // An emptied text leaves the row's text as it was.
    if (!m_state.CaptionTitle.isEmpty())
        m_album->setTitle(row, m_state.CaptionTitle);
    if (!m_state.CaptionText.isEmpty())
        m_album->setCaption(row, m_state.CaptionText);
}

void CreateWebPage::RotateLeftClicked()
{
    turnPreviewed(-1);
}

void CreateWebPage::RotateRightClicked()
{
    turnPreviewed(1);
}

void CreateWebPage::turnPreviewed(int quarters)
{
    // The wait cursor covers only the turning and is restored before any message is shown.
    const AlbumTurn turn = [&] {
        const BusyCursor busy;
        return AlbumTurner::turnVersions(m_previewPath, quarters);
    }();
    // The preview shows the turned low image whenever one came back, even when the medium or high
    // version then failed. An empty preview path yields the "no picture" error instead.
    if (!turn.turnedLow.isNull()) {
        if (ImageView* preview = m_panel->preview()) {
            preview->setPicture(turn.turnedLow);
            preview->ZoomFit();
        }
    }
    if (!turn.error.isEmpty())
        m_messages.show(turn.error);
}

void CreateWebPage::BrowseOuputDirClicked()
{
    runFolderPicker(this);
    // An empty SelectedDirectory leaves the output folder text as it was.
    if (!m_state.SelectedDirectory.isEmpty())
        OutputDirectory->setText(m_state.SelectedDirectory);
}

void CreateWebPage::BrowseTemplateFileClicked()
{
    const QString chosen = chooseTemplateFile(this);
    if (!chosen.isEmpty())
        templateChosen(chosen);
}

void CreateWebPage::templateChosen(const QString& path)
{
    WebPageTemplate->setText(path);
    // The template's folder is remembered at once; a successful OK later replaces it with the
    // generator's templateFolder.
    m_state.TemplateFolder = QFileInfo(path).absolutePath();
}

QString CreateWebPage::firstViewItem() const
{
    // After AddAll this is the first item of the whole view, otherwise the first selected path.
    // value(0) gives empty when nothing is selected.
    if (m_scopeAll) {
        const QList<PickedFile> files = m_panel->pickedFiles(FileBrowserPanel::ItemScope::All);
        return files.isEmpty() ? QString() : files.first().path;
    }
    return m_panel->selectedPaths().value(0);
}

void CreateWebPage::storeSettings()
{
    m_settings.setText(QStringLiteral("JPG"), checkText(m_panel->typeBoxValue(Type::Jpg) == 1));
    m_settings.setText(QStringLiteral("GIF"), checkText(m_panel->typeBoxValue(Type::Gif) == 1));
    m_settings.setText(QStringLiteral("MovePlaced"), checkText(MovePlaced->isChecked()));
    m_settings.setText(QStringLiteral("ShellFolder"), m_panel->folderText());
    m_settings.setText(QStringLiteral("ImagesSub"), ImagesSub->text());
    // Example: a first item "C:/pics/a.jpg" saves "C:/pics". With no item, a start folder of
    // "C:/pics" saves "C:".
    m_settings.setText(QStringLiteral("RecentCWP"), AlbumWindowRules::recentCwpToSave(firstViewItem(), m_startFolder));
}

void CreateWebPage::OkClicked()
{
    // Settings are stored before the checks, so they persist even when OK refuses to write.
    storeSettings();
    const QString output = OutputDirectory->text();
    const QStringList missing = AlbumWindowRules::missingForPage(m_album->isEmpty(), output);
    if (!missing.isEmpty()) {
        // All missing items appear in one warning, one per line, and the window stays open.
        m_messages.show(missing.join(QLatin1Char('\n')), Messages::Icon::Warning);
        return;
    }

    AlbumRequest request;
    request.rows = m_album->rows();
    request.pageName = PageName->text();
    request.imagesSub = ImagesSub->text();
    request.outputFolder = output;
    request.templateFile = WebPageTemplate->text();
    request.movePlaced = MovePlaced->isChecked();
    // The generator runs under the wait cursor; it is restored before the result message appears.
    const AlbumResult result = [&] {
        const BusyCursor busy;
        return AlbumPageGenerator(m_paths.programFolder()).generate(request);
    }();

    // Only a run the generator did not refuse updates the remembered web and template folders.
    if (!result.refused) {
        m_state.WebDirectory = output;
        m_state.TemplateFolder = result.templateFolder;
    }
    // The message is shown in every case, as a warning when the result is incomplete. The window
    // closes only when a page was written.
    m_messages.show(result.message(), result.complete() ? Messages::Icon::None : Messages::Icon::Warning);
    if (result.pageWritten)
        accept();
}
