#pragma once

#include "viewer/KeyMap.h"
#include "viewer/ViewerControls.h"

#include <QMainWindow>

#include <memory>

class AppPaths;
class Messages;
class SettingsStore;
class ViewerCommandBar;
class ViewerContext;
class ViewerFileCommands;
class ViewerMenus;
class ViewerOpeners;
class ViewerPaging;
struct AppState;

// The main window: shows one picture of the picture list at a time, with
// the buttons, keys and menus that page through the list and work on the
// shown picture, the command bar of user buttons and the status bar. The
// window holds the controls and the key handling; each group of commands
// lives in its own object beside it.
class LumivoViewer : public QMainWindow {
    Q_OBJECT
public:
    LumivoViewer(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                 QWidget* parent = nullptr);
    ~LumivoViewer() override;

    const ViewerControls& controls() const { return m_ui; }
    ViewerContext& context() { return *m_context; }
    ViewerPaging& paging() { return *m_paging; }
    ViewerFileCommands& fileCommands() { return *m_fileCommands; }
    ViewerCommandBar& commandBar() { return *m_commandBar; }
    ViewerOpeners& openers() { return *m_openers; }
    ViewerMenus& menus() { return *m_menus; }
    double zoomStep() const { return kZoomStep; }
    bool keyPreview() const;

    // Status panel texts, 1 to 5.
    QString panelText(int panel) const;

    // The window title: the product's web domain.
    static constexpr const char* kTitle = "lumivo.org";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startUp();
    void wireControls();
    // Runs what a key of the window asks for; true when it acted.
    bool runKeyAction(KeyAction action);
    bool jumpBoxEvent(QEvent* event);

    ViewerControls m_ui;
    std::unique_ptr<ViewerContext> m_context;
    ViewerPaging* m_paging = nullptr;
    ViewerFileCommands* m_fileCommands = nullptr;
    ViewerCommandBar* m_commandBar = nullptr;
    ViewerOpeners* m_openers = nullptr;
    ViewerMenus* m_menus = nullptr;
};
