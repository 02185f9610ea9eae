/*
 * The mail variant of the picture picker: it builds the base window with a six-type panel that
 * starts from the shell folder setting, adds no controls of its own, and on commit only replaces
 * EmailPickList.
 */
#include "picking/SelectFilesEM.h"

#include "core/AppState.h"

namespace {

FileBrowserSettings mailPickerPanel()
{
    FileBrowserSettings panel;
    panel.fileTypes = FileBrowserSettings::FileTypes::Six;
    panel.startFolder = FileBrowserSettings::StartFolder::ShellFolderSetting;
    panel.startupTifPattern = QStringLiteral("*.TIF ");
    return panel;
}

} // namespace

SelectFilesEM::SelectFilesEM(AppState& state, SettingsStore& settings, const AppPaths& paths,
                             Messages& messages, QWidget* parent)
    : PicturePicker(QStringLiteral("Select Files to Email"), mailPickerPanel(), settings, paths, messages,
                    parent)
    , m_state(state)
{
}

void SelectFilesEM::commit(const QStringList& sortedPaths)
{
    m_state.EmailPickList = sortedPaths;
}
