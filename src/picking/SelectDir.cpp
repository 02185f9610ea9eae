/*
 * A folder picker over a FileBrowserPanel set up without file types or preview, with its
 * navigation buttons beside it, opening at the parent of RecentName. selectedFolder turns the
 * panel's first selected path into a folder: the path itself for a directory, its containing
 * folder for a file. OK copies that into SelectedDirectory when there is one and stores
 * SelectedDirectory as RecentName. reject, reached by Cancel and the close box, empties
 * SelectedDirectory.
 */
#include "picking/SelectDir.h"

#include "core/AppState.h"
#include "core/settings/SettingsStore.h"
#include "widgets/FileBrowserPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

FileBrowserSettings folderPickerPanel(frmSelectDir::Shows shows)
{
    // FoldersWithPath sets both folderText and foldersOnly; FoldersAndFiles leaves both off.
    const bool foldersWithPath = shows == frmSelectDir::Shows::FoldersWithPath;
    FileBrowserSettings panel;
    panel.fileTypes = FileBrowserSettings::FileTypes::None;
    panel.buttons = FileBrowserPanel::Desktop | FileBrowserPanel::DriveC | FileBrowserPanel::MyComputer
        | FileBrowserPanel::Up;
    panel.startFolder = FileBrowserSettings::StartFolder::ParentOfRecentName;
    panel.folderText = foldersWithPath;
    panel.foldersOnly = foldersWithPath;
    panel.preview = false;
    panel.handleViewEvents = false;
    panel.buttonsBeside = true;
    panel.expandPlayLists = false;
    return panel;
}

} // namespace

frmSelectDir::frmSelectDir(AppState& state, SettingsStore& settings, const AppPaths& paths,
                           QWidget* parent, Shows shows)
    : QDialog(parent)
    , m_state(state)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Select Directory"));
    setModal(true);
    m_panel = new FileBrowserPanel(settings, paths, folderPickerPanel(shows), this);
    OK = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // With autoDefault off, neither button becomes the default, so Enter pressed in the panel
    // presses neither of them.
    OK->setAutoDefault(false);
    Cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    buttons->addStretch(2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);
    resize(440, 420);

    connect(OK, &QPushButton::clicked, this, &frmSelectDir::OkClicked);
    connect(Cancel, &QPushButton::clicked, this, &frmSelectDir::reject);
}

frmSelectDir::~frmSelectDir() = default;

QString frmSelectDir::selectedFolder() const
{
    // value(0) gives an empty string when nothing is selected, so an empty selection needs no
    // separate check.
    const QString selected = m_panel->selectedPaths().value(0);
    if (selected.isEmpty())
        return {};
    const QFileInfo item(selected);
    if (item.isDir())
        return item.absoluteFilePath();
    if (item.isFile())
        return item.absolutePath();
    // Gone meanwhile: nothing that could be handed on.
    return {};
}

void frmSelectDir::OkClicked()
{
    // With nothing selected the folder chosen before stays, and is
    // remembered again.
    if (const QString selected = selectedFolder(); !selected.isEmpty())
        m_state.SelectedDirectory = selected;
    m_settings.setText(QStringLiteral("RecentName"), m_state.SelectedDirectory);
    accept();
}

void frmSelectDir::reject()
{
    // Cleared so that the caller reads an empty text as no choice.
    m_state.SelectedDirectory.clear();
    QDialog::reject();
}
