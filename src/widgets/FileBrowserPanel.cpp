/*
 * Builds the picture browser panel from the host's FileBrowserSettings. The constructor creates
 * the folder buttons chosen from kButtons, the optional folder text, the view, the type boxes and
 * the preview, wires the view's signals and then runs startUp. Type-box clicks rebuild the pattern
 * list through FilePatterns and pass it to the view through setFileExts. Folder changes flow from
 * the view to the folder text and to folderChanged. Settings writes are grouped in a
 * SettingsStore::Batch that exists from the first show until the panel hides.
 */
#include "widgets/FileBrowserPanel.h"

#include "core/AppPaths.h"
#include "core/files/MountedVolumes.h"
#include "core/settings/SettingsStore.h"
#include "widgets/FolderBrowserView.h"
#include "widgets/ImageView.h"
#include "widgets/PreviewLoader.h"
#include "widgets/ViewReset.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using FilePatterns::Type;

// Ties each FolderButton flag to its text and standard icon; kButtons drives both building and
// placement, so the row or column follows the array's order.
struct ButtonSpec {
    FileBrowserPanel::FolderButton button;
    const char* text;
    QStyle::StandardPixmap icon;
};

// In the order the buttons stand.
constexpr ButtonSpec kButtons[] = {
    {FileBrowserPanel::Up, "Folder Up", QStyle::SP_FileDialogToParent},
    {FileBrowserPanel::Desktop, "Desktop", QStyle::SP_DesktopIcon},
    {FileBrowserPanel::DriveC, "C Drive", QStyle::SP_DriveHDIcon},
    {FileBrowserPanel::MyComputer, "My Computer", QStyle::SP_ComputerIcon},
    {FileBrowserPanel::Network, "Network", QStyle::SP_DriveNetIcon},
    {FileBrowserPanel::Recent, "Recent", QStyle::SP_DirLinkIcon},
    {FileBrowserPanel::PlayLists, "Play Lists", QStyle::SP_DirIcon},
};

struct TypeSpec {
    Type type;
    const char* text;
};

// In the order the boxes stand in their frame.
constexpr TypeSpec kTypeBoxes[] = {
    {Type::Jpg, "Jpg"}, {Type::Gif, "Gif"}, {Type::Bmp, "Bmp"},
    {Type::Png, "PNG"}, {Type::Tif, "Tif"}, {Type::PlayList, "Play List"},
};

// The order in which the boxes are set from their settings at start-up.
constexpr Type kStartupOrder[] = {Type::Jpg, Type::Gif, Type::PlayList,
                                  Type::Tif, Type::Png, Type::Bmp};
// The order in which they are stored.
constexpr Type kStoreOrder[] = {Type::Jpg, Type::Gif, Type::Bmp,
                                Type::PlayList, Type::Tif, Type::Png};

// Maps a check state to the numbers the settings hold: 0 unticked, 1 ticked, 2 greyed.
int boxValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

} // namespace

FileBrowserPanel::FileBrowserPanel(SettingsStore& settings, const AppPaths& paths,
                                   FileBrowserSettings hostSettings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_paths(paths), m_host(std::move(hostSettings))
{
    // The outer row gives the column stretch 3; a preview that showEvent adds later gets 2, which
    // splits the width 3:2.
    m_outer = new QHBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    m_column = column;
    m_outer->addLayout(column, 3);

    // The view is made now but added only after the button row and the folder text, so it sits
    // below them.
    m_view = new FolderBrowserView(m_host.foldersOnly, this);
    buildButtons();
    if (!m_host.buttonsBeside) {
        auto* row = new QHBoxLayout;
        // m_buttons.value gives null for a button that buildButtons skipped, so only the built
        // buttons are placed.
        for (const ButtonSpec& spec : kButtons) {
            if (QAbstractButton* b = m_buttons.value(spec.button))
                row->addWidget(b);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    if (m_host.folderText) {
        m_folderText = new QLineEdit(this);
        m_folderText->setObjectName(QStringLiteral("txtShellFolder"));
        connect(m_folderText, &QLineEdit::returnPressed, this, &FileBrowserPanel::onFolderTextEntered);
        column->addWidget(m_folderText);
    }
    column->addWidget(m_view, 1);
    buildTypeBoxes();
    // m_typeFrame stays null when the host asked for no type boxes.
    if (m_typeFrame)
        column->addWidget(m_typeFrame);
    if (m_host.buttonsBeside) {
        auto* buttons = new QVBoxLayout;
        for (const ButtonSpec& spec : kButtons) {
            if (QAbstractButton* b = m_buttons.value(spec.button))
                buttons->addWidget(b);
        }
        buttons->addStretch(1);
        m_outer->addLayout(buttons);
    }
    // The preview is not put into any layout here; the host places it, or showEvent does.
    if (m_host.preview) {
        m_preview = new ImageView(this);
        m_preview->setObjectName(QStringLiteral("THBImage1"));
        m_preview->setMinimumSize(160, 120);
        m_previewLoader = std::make_unique<PreviewLoader>();
        connect(m_previewLoader.get(), &PreviewLoader::loaded, this, &FileBrowserPanel::onPreviewLoaded);
    }

    connect(m_view, &FolderBrowserView::folderChanged, this, &FileBrowserPanel::onFolderChanged);
    // Without handleViewEvents, selection and activation go unhandled, but the double-click hook
    // below is still connected.
    if (m_host.handleViewEvents) {
        connect(m_view, &FolderBrowserView::selectionChanged, this, &FileBrowserPanel::onSelectionChanged);
        connect(m_view, &FolderBrowserView::activated, this, [this](const FolderBrowserView::Item& item) {
            onItemActivated(item.path, item.isFolder);
        });
    }
    connect(m_view, &FolderBrowserView::doubleClicked, this, [this](const FolderBrowserView::Item& item) {
        if (!item.isFolder && m_host.onFileDoubleClick)
            m_host.onFileDoubleClick(item.path);
    });
    // startUp runs last because it sets the view mode, the type boxes and the preview, which must
    // all exist by then.
    startUp();
}

FileBrowserPanel::~FileBrowserPanel() = default;

void FileBrowserPanel::buildButtons()
{
    // Network shares are checked once, at construction; a share mounted later does not bring back
    // the Network button.
    const bool hasNetwork = !MountedVolumes::networkShares().isEmpty();
    for (const ButtonSpec& spec : kButtons) {
        // The mask 0x7f shows all seven buttons; 0x21 would show only Desktop (0x01) and Up
        // (0x20).
        if (!(m_host.buttons & spec.button))
            continue;
        if (spec.button == Network && !hasNetwork)
            continue;
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(spec.text));
        button->setIcon(style()->standardIcon(spec.icon));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumSize(84, 64);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        const FolderButton which = spec.button;
        connect(button, &QToolButton::clicked, this, [this, which] { goTo(which); });
        m_buttons.insert(spec.button, button);
    }
}

void FileBrowserPanel::buildTypeBoxes()
{
    if (m_host.fileTypes == FileBrowserSettings::FileTypes::None)
        return;
    m_typeFrame = new QGroupBox(tr("File Types"), this);
    auto* row = new QHBoxLayout(m_typeFrame);
    const bool six = m_host.fileTypes == FileBrowserSettings::FileTypes::Six;
    for (const TypeSpec& spec : kTypeBoxes) {
        // A two-type host gets only the Jpg and Gif boxes.
        if (!six && spec.type != Type::Jpg && spec.type != Type::Gif)
            continue;
        auto* box = new QCheckBox(QString::fromLatin1(spec.text), m_typeFrame);
        const Type type = spec.type;
        connect(box, &QCheckBox::clicked, this, [this, type] { onTypeBoxClicked(type); });
        row->addWidget(box);
        // Keyed by int(type), so typeBox gives null for a type that has no box.
        m_typeBoxes.insert(int(type), box);
    }
    row->addStretch(1);
}

void FileBrowserPanel::startUp()
{
    // Cleared first, so afterwards it holds a list only if one of the setTypeBoxValue calls below
    // changed a box and ran its click handler.
    m_patternList.clear();
    if (m_host.viewModeFromSetting)
        setViewMode(m_settings.number(QStringLiteral("DirSetting")));
    if (m_host.fileTypes == FileBrowserSettings::FileTypes::Six) {
        // Each box whose stored value differs from its current state runs onTypeBoxClicked, which
        // also emits typeBoxClicked during start-up.
        for (const Type type : kStartupOrder)
            setTypeBoxValue(type, m_settings.number(FilePatterns::settingName(type)));
    }
    if (m_preview)
        ResetImageView(*m_preview, true);
    if (m_host.fileTypes == FileBrowserSettings::FileTypes::Six) {
        FilePatterns::BoxValues values{};
        for (const Type type : FilePatterns::kAllTypes)
            values[size_t(type)] = typeBoxValue(type);
        // Applied after every box has been set, so the view ends up with the start-up list rather
        // than one built by a click.
        setFileExts(FilePatterns::startupPatternList(values, m_host.startupTifPattern));
    }

    QString start;
    switch (m_host.startFolder) {
    case FileBrowserSettings::StartFolder::ShellFolderSetting:
        start = m_settings.text(QStringLiteral("ShellFolder"));
        break;
    case FileBrowserSettings::StartFolder::ParentOfRecentName: {
        const QString recent = m_settings.text(QStringLiteral("RecentName"));
        // A RecentName of "/pics/a/x.jpg" gives "/pics/a"; "/x.jpg" gives the root; a name without
        // any slash leaves start empty.
        const qsizetype slash = recent.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            start = slash == 0 ? QDir::rootPath() : recent.left(slash);
        break;
    }
    case FileBrowserSettings::StartFolder::Home:
        break;
    }
    // An empty start, as with Home, cannot be shown, so the view falls back to the home folder.
    if (!showFolder(start))
        showFolder(QDir::homePath());
}

// --- folder ---

bool FileBrowserPanel::showFolder(const QString& path)
{
    // The virtual names are matched exactly, so only the folder text's own spelling reaches these
    // places.
    if (path == QLatin1String(kMyComputerName)) {
        m_view->showVolumes(FolderBrowserView::Place::MyComputer);
        return true;
    }
    if (path == QLatin1String(kNetworkName)) {
        m_view->showVolumes(FolderBrowserView::Place::Network);
        return true;
    }
    // An empty result means no existing folder was found for the text.
    const QString folder = FolderBrowserView::nearestExistingFolder(path);
    return !folder.isEmpty() && m_view->setFolder(folder);
}

QString FileBrowserPanel::currentFolder() const
{
    return m_view->folderPath();
}

QString FileBrowserPanel::folderName() const
{
    switch (m_view->place()) {
    case FolderBrowserView::Place::MyComputer: return QString::fromLatin1(kMyComputerName);
    case FolderBrowserView::Place::Network: return QString::fromLatin1(kNetworkName);
    case FolderBrowserView::Place::Folder: break;
    }
    return m_view->folderPath();
}

QString FileBrowserPanel::folderText() const
{
    // Without a folder text box, the shown folder's name stands in for the box's text, and
    // storeSettings stores that.
    return m_folderText ? m_folderText->text() : folderName();
}

bool FileBrowserPanel::buttonShown(FolderButton button) const
{
    return m_buttons.contains(button);
}

QAbstractButton* FileBrowserPanel::button(FolderButton button) const
{
    return m_buttons.value(button);
}

void FileBrowserPanel::goTo(FolderButton button)
{
    switch (button) {
    case Desktop: {
        QString desktop = m_host.desktopFolder;
        if (desktop.isEmpty())
            desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // A desktop folder that does not exist or cannot be shown falls back to the home folder.
        if (!QFileInfo(desktop).isDir() || !showFolder(desktop))
            showFolder(QDir::homePath());
        break;
    }
    case DriveC:
        showFolder(QDir::rootPath());
        break;
    case MyComputer:
        m_view->showVolumes(FolderBrowserView::Place::MyComputer);
        break;
    case Network:
        m_view->showVolumes(FolderBrowserView::Place::Network);
        break;
    case Recent:
        // Recent does nothing until a host has set a recent location.
        if (!m_recentLocation.isEmpty())
            showFolder(m_recentLocation);
        break;
    case Up: {
        // Up does nothing while My Computer or Network is shown.
        if (m_view->place() != FolderBrowserView::Place::Folder)
            break;
        const QString folder = m_view->folderPath();
        // From a root, Up goes to My Computer; otherwise it goes to the parent folder, so
        // "/pics/a" becomes "/pics".
        if (QDir(folder).isRoot())
            m_view->showVolumes(FolderBrowserView::Place::MyComputer);
        else
            showFolder(QFileInfo(folder).path());
        break;
    }
    case PlayLists: {
        const QString folder = m_paths.playListFolder();
        QDir().mkpath(folder);   // a missing folder shows the program folder instead
        showFolder(folder);
        break;
    }
    }
}

void FileBrowserPanel::onFolderChanged()
{
    // The box follows the view, including the virtual names such as "My Computer".
    if (m_folderText)
        m_folderText->setText(folderName());
    emit folderChanged(folderName());
}

void FileBrowserPanel::onFolderTextEntered()
{
    // Text that cannot be shown is replaced by the name of the folder still on show.
    if (!showFolder(m_folderText->text()))
        m_folderText->setText(folderName());
}

// --- view ---

void FileBrowserPanel::setViewMode(int dirSetting)
{
    m_viewMode = dirSetting;
    m_view->setViewMode(dirSetting);
}

void FileBrowserPanel::setViewStandIn(QWidget* standIn)
{
    m_standIn = standIn;
    standIn->setParent(this);
    standIn->hide();
    m_column->insertWidget(m_column->indexOf(m_view) + 1, standIn, 1);
}

void FileBrowserPanel::showViewStandIn(bool shown)
{
    if (!m_standIn)
        return;
    // The one leaving first: showing a widget lays its parent out at once,
    // and with both shown the window would have to grow.
    QWidget* leaving = shown ? static_cast<QWidget*>(m_view) : m_standIn.data();
    QWidget* coming = shown ? m_standIn.data() : static_cast<QWidget*>(m_view);
    leaving->hide();
    coming->show();
}

QAbstractItemView* FileBrowserPanel::view() const
{
    return m_view->currentView();
}

void FileBrowserPanel::selectPaths(const QStringList& paths)
{
    m_view->selectPaths(paths);
}

QStringList FileBrowserPanel::selectedPaths() const
{
    QStringList paths;
    // The paths come in the view's order.
    for (const FolderBrowserView::Item& item : m_view->selectedItems())
        paths.append(item.path);
    return paths;
}

// --- file types and patterns ---

QCheckBox* FileBrowserPanel::typeBox(FilePatterns::Type type) const
{
    return m_typeBoxes.value(int(type));
}

int FileBrowserPanel::typeBoxValue(FilePatterns::Type type) const
{
    const QCheckBox* box = typeBox(type);
    return box ? boxValue(box) : 0;
}

void FileBrowserPanel::setTypeBoxValue(FilePatterns::Type type, int value)
{
    QCheckBox* box = typeBox(type);
    if (!box)
        return;
    // Any value other than 1 or 2, such as 5, is treated as 0.
    if (value != 1 && value != 2)
        value = 0;
    // An unchanged value runs no click and emits no signal.
    if (boxValue(box) == value)
        return;
    // Only a greyed value turns tri-state on; values 0 and 1 leave the box as a two-state box.
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    onTypeBoxClicked(type);
}

void FileBrowserPanel::onTypeBoxClicked(FilePatterns::Type type)
{
    QCheckBox* box = typeBox(type);
    // A greyed box that the user clicks becomes an ordinary two-state box.
    if (box && box->isTristate() && box->checkState() != Qt::PartiallyChecked)
        box->setTristate(false);
    // Two-type hosts build their own pattern and apply it with setFileExts.
    if (m_host.fileTypes == FileBrowserSettings::FileTypes::Six) {
        FilePatterns::BoxValues values{};
        for (const Type each : FilePatterns::kAllTypes)
            values[size_t(each)] = typeBoxValue(each);
        m_patternList = FilePatterns::clickPatternList(values);
        setFileExts(m_patternList);
    }
    emit typeBoxClicked(type);
}

void FileBrowserPanel::setFileExts(const QString& text)
{
    // The same text returns early: the view is not filtered again and the filter mode stays as it
    // was.
    if (text == m_fileExts)
        return;
    m_fileExts = text;
    m_filePattern = text;
    m_view->setNameFilters(FilePatterns::split(text));
    // The mode becomes 3 with the first non-empty pattern and stays 3 after a later empty text.
    if (!text.isEmpty())
        m_filterMode = 3;
}

void FileBrowserPanel::storeSettings()
{
    // Only existing boxes are stored, so a two-type host stores Jpg and Gif, and a host without
    // boxes stores none.
    for (const Type type : kStoreOrder) {
        if (typeBox(type))
            m_settings.setText(FilePatterns::settingName(type), QString::number(typeBoxValue(type)));
    }
    // ShellFolder takes the box's text as it stands, even text that was typed but never applied.
    m_settings.setText(QStringLiteral("ShellFolder"), folderText());
}

void FileBrowserPanel::showEvent(QShowEvent* event)
{
    // A host that did not place the preview in its own layout gets it beside the view.
    if (m_preview && m_preview->parentWidget() == this && m_outer->indexOf(m_preview) < 0) {
        m_outer->addWidget(m_preview, 2);
    }
    // The batch is opened only when none is open, so repeated show events do not replace it.
    if (!m_settingsWrites)
        m_settingsWrites.emplace(m_settings);
    QWidget::showEvent(event);
}

void FileBrowserPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Dropping the batch ends the grouping that showEvent started; the next show opens a fresh
    // one.
    m_settingsWrites.reset();
}
