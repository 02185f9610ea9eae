#pragma once

#include "core/DirectorySettings.h"
#include "core/ImageEdit.h"
#include "core/IniFile.h"
#include "viewer/KeyMap.h"
#include "viewer/ViewerControls.h"

#include <QMainWindow>

#include <array>

class AppPaths;
class Messages;
class SettingsStore;
struct AppState;

// The main window: shows one picture of the picture list at a time, with
// the buttons, keys and menus that page through the list and work on the
// shown picture, the command bar of user buttons and the status bar.
class LumivoViewer : public QMainWindow {
    Q_OBJECT
public:
    LumivoViewer(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                 QWidget* parent = nullptr);
    ~LumivoViewer() override;

    const ViewerControls& controls() const { return m_ui; }
    const DirectorySettings& sizes() const { return m_sizes; }
    double zoomStep() const { return kZoomStep; }
    bool keyPreview() const { return m_keyPreview; }

    // Status panel texts, 1 to 5.
    QString panelText(int panel) const;

    // The window title: the product's web domain.
    static constexpr const char* kTitle = "lumivo.org";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startUp();
    void wireControls();
    void setPanel(int panel, const QString& text);
    // Runs what a key of the window asks for; true when it acted.
    bool runKeyAction(KeyAction action);

    AppState& m_state;
    SettingsStore& m_settings;
    const AppPaths& m_paths;
    Messages& m_messages;

    ViewerControls m_ui;
    DirectorySettings m_sizes;
    IniFile m_ini;
    // The picture of the main view, and those of the four small views.
    ImageEdit m_edit;
    std::array<ImageEdit, 4> m_smallEdits;
    bool m_keyPreview = true;
    const QEvent* m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
};
