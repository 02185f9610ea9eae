/*
 * Turns the browser view's selection, or its whole folder, into picked files for the host's add
 * callback, and keeps the preview in step with the selection. pickedFiles gathers the items, skips
 * folders and expands playlists into their pictures when the host asks. A selection change stores
 * the previewed file's folder as the recent location and as the CurrentPath setting, then asks the
 * preview loader for that file. onPreviewLoaded shows the result, and m_shownPreview records which
 * path is on screen so that a new path clears the old picture first.
 */
#include "widgets/FileBrowserPanel.h"

#include "core/files/PlayListPictures.h"
#include "core/settings/SettingsStore.h"
#include "widgets/FolderBrowserView.h"
#include "widgets/ImageView.h"
#include "widgets/PreviewLoader.h"

#include <QFileInfo>

// The panel's selection: what Add and Add All pick, the recent location and
// CurrentPath, and the preview.

namespace {

// The folder part of a path, with its trailing separator ("/p/a.jpg" gives "/p/").
QString folderWithSeparator(const QString& path)
{
    // Only '/' counts as a separator; a path without one, such as "a.jpg", gives the empty text.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

// --- Add / Add All ---

QList<PickedFile> FileBrowserPanel::pickedFiles(ItemScope scope) const
{
    QList<FolderBrowserView::Item> items;
    if (scope == ItemScope::Selected) {
        items = m_view->selectedItems();
    } else if (m_view->place() == FolderBrowserView::Place::Folder && !m_host.foldersOnly) {
        // The folder is listed again with the view's filters, sort key and order, so the picked
        // files come in the same order as the details view.
        const QFileInfoList files = FilePatterns::listFiles(
            m_view->folderPath(), m_view->nameFilters(), m_view->sortKey(), m_view->sortDescending());
        items.reserve(files.size());
        for (const QFileInfo& file : files)
            items.append({file.fileName(), file.filePath(), false});
    }
    QList<PickedFile> picked;
    picked.reserve(items.size());
    for (const FolderBrowserView::Item& item : items) {
        if (item.isFolder)
            continue;
        // Only selected items are checked on disk: a selected path that is no longer a regular
        // file when this runs is dropped.
        if (scope == ItemScope::Selected && !QFileInfo(item.path).isFile())
            continue;
        // A playlist adds its pictures, each named by its file name; the playlist itself is not
        // added.
        if (m_host.expandPlayLists && isPlayListPath(item.path)) {
            for (const QString& picture : playListPictures(item.path))
                picked.append({QFileInfo(picture).fileName(), picture});
        } else {
            picked.append({item.name, item.path});
        }
    }
    return picked;
}

// Returns how many files were picked, even when the host has no addToList callback.
int FileBrowserPanel::addSelected()
{
    const QList<PickedFile> files = pickedFiles(ItemScope::Selected);
    if (!files.isEmpty() && m_host.addToList)
        m_host.addToList(files);
    return int(files.size());
}

int FileBrowserPanel::addAll()
{
    const QList<PickedFile> files = pickedFiles(ItemScope::All);
    if (!files.isEmpty() && m_host.addToList)
        m_host.addToList(files);
    return int(files.size());
}

// --- selection and preview ---

void FileBrowserPanel::onSelectionChanged()
{
    const std::optional<FolderBrowserView::Item> first = m_view->firstSelected();
    if (!first)
        return;
    // A selected folder leaves m_previewPath unchanged, so the recent location stays the folder of
    // the last previewed file, or empty if there was none.
    if (!first->isFolder)
        m_previewPath = first->path;
    m_recentLocation = folderWithSeparator(m_previewPath);
    m_settings.setText(QStringLiteral("CurrentPath"), m_recentLocation);
    showPreview();
    emit selectionHandled();
}

void FileBrowserPanel::onItemActivated(const QString& path, bool isFolder)
{
    // The activated path itself becomes the recent location, with no trailing separator added.
    Q_UNUSED(isFolder);
    m_recentLocation = path;
    emit itemActivated(path);
}

void FileBrowserPanel::previewFile(const QString& path)
{
    m_previewPath = path;
    showPreview();
}

ImageView* FileBrowserPanel::preview() const
{
    return m_preview;
}

bool FileBrowserPanel::previewLoading() const
{
    return m_previewLoader && m_previewLoader->isBusy();
}

// The preview's size in device pixels, but at least 640x480: 300x200 at ratio 2 gives 600x400,
// which expands to 640x480. A hidden preview also gives 640x480.
QSize FileBrowserPanel::previewReadSize() const
{
    const qreal ratio = m_preview->devicePixelRatioF();
    const QSize shown = m_preview->isVisible() ? m_preview->size() * ratio : QSize();
    return shown.expandedTo(QSize(640, 480));
}

void FileBrowserPanel::showPreview()
{
    if (!m_preview)
        return;
    m_preview->setKeepAspect(true);
    // The old picture is cleared only when the path changes, so asking again for the same file
    // keeps it on screen while it reloads.
    if (m_previewPath != m_shownPreview) {
        m_preview->setPicture(QImage());
        m_shownPreview.clear();
    }
    // With no path, any pending load is cancelled and the preview stays empty.
    if (m_previewPath.isEmpty()) {
        m_previewLoader->cancel();
        return;
    }
    m_previewLoader->load(m_previewPath, previewReadSize());
}

void FileBrowserPanel::onPreviewLoaded(const QString& path, const QImage& picture)
{
    if (!m_preview)
        return;
    // A null picture empties the preview and forgets the shown path.
    if (picture.isNull()) {
        m_preview->setPicture(QImage());
        m_shownPreview.clear();
        return;
    }
    m_preview->setPicture(picture);
    m_preview->ZoomFit();
    m_shownPreview = path;
    emit previewShown(path);
}
