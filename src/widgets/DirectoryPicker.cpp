/*
 * Wraps the system folder dialog as a FolderChooser. DirectoryPicker takes its answer from any
 * chooser, fills in a default title first, and changes the caller's path only to an existing
 * folder.
 */
#include "widgets/DirectoryPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

FolderChooser systemFolderChooser()
{
    return [](QWidget* owner, const QString& title, const QString& startFolder) -> std::optional<QString> {
        QFileDialog dialog(owner, title, startFolder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // A cancel, or an accept with nothing selected, gives nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
}

void DirectoryPicker(QWidget* owner, QString& path, QString& title, const FolderChooser& chooser)
{
    if (title.isEmpty())
        title = QStringLiteral("Select Directory");
    const std::optional<QString> chosen = chooser(owner, title, path);
    // Only a real folder of the file system is taken.
    if (chosen && QFileInfo(*chosen).isDir())
        path = QDir::toNativeSeparators(QDir::cleanPath(*chosen));
}
