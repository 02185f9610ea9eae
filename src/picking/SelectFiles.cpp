/*
 * The viewer's picture picker. It adds a Slide Show Time box of three radio buttons to the base
 * window's host column and checks the one matching the stored SSTime. On commit it replaces the
 * picture list, resets CurrentPicture and ListReady, and writes the chosen time both to the shared
 * state and to the SSTime setting.
 */
#include "picking/SelectFiles.h"

#include "core/AppState.h"
#include "core/settings/SettingsStore.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

FileBrowserSettings pickerPanel()
{
    FileBrowserSettings panel;
    panel.fileTypes = FileBrowserSettings::FileTypes::Six;
    panel.startFolder = FileBrowserSettings::StartFolder::ShellFolderSetting;
    panel.startupTifPattern = QStringLiteral(" *.TIF ");
    return panel;
}

} // namespace

SelectFiles::SelectFiles(AppState& state, SettingsStore& settings, const AppPaths& paths,
                         Messages& messages, QWidget* parent)
    : PicturePicker(QStringLiteral("Select Files"), pickerPanel(), settings, paths, messages, parent)
    , m_state(state)
    , m_storedSlideShowTime(settings.number(QStringLiteral("SSTime")))
{
    auto* frame = new QGroupBox(QStringLiteral("Slide Show Time"), this);
    SSTime3 = new QRadioButton(QStringLiteral("3 Seconds"), frame);
    SStime5 = new QRadioButton(QStringLiteral("5 Seconds"), frame);
    SStime10 = new QRadioButton(QStringLiteral("10 Seconds"), frame);
    auto* layout = new QVBoxLayout(frame);
    for (QRadioButton* option : {SSTime3, SStime5, SStime10})
        layout->addWidget(option);
    hostColumn().addWidget(frame);

    // Another stored value selects none of them.
    SSTime3->setChecked(m_storedSlideShowTime == 3);
    SStime5->setChecked(m_storedSlideShowTime == 5);
    SStime10->setChecked(m_storedSlideShowTime == 10);
}

// Checks the buttons in order and falls back to the SSTime read at construction. A stored 7, for
// example, leaves all three unchecked, so 7 is returned and commit stores it again.
int SelectFiles::chosenSlideShowTime() const
{
    if (SSTime3->isChecked())
        return 3;
    if (SStime5->isChecked())
        return 5;
    if (SStime10->isChecked())
        return 10;
    return m_storedSlideShowTime;
}

void SelectFiles::commit(const QStringList& sortedPaths)
{
    m_state.setPictures(sortedPaths);
    m_state.CurrentPicture = 0;
    m_state.ListReady = false;
    m_state.SSTime = chosenSlideShowTime();
    settings().setNumber(QStringLiteral("SSTime"), m_state.SSTime);
}
