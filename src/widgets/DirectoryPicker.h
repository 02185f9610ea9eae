#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Asks the user for a folder; nullopt when cancelled.
using FolderChooser = std::function<std::optional<QString>(QWidget* owner, const QString& title,
                                                           const QString& startFolder)>;

// The system folder dialog (folders only).
FolderChooser systemFolderChooser();

// Shows the folder dialog owned by the window. An empty title becomes
// "Select Directory" (the caller's title then holds that text). A chosen
// folder goes into path; a cancel leaves path as the caller set it.
void DirectoryPicker(QWidget* owner, QString& path, QString& title,
                     const FolderChooser& chooser = systemFolderChooser());
