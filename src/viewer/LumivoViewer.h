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
class ViewerEditCommands;
class ViewerFileCommands;
class ViewerMenus;
class ViewerOpeners;
class ViewerPaging;
class ViewerSetupMenu;
class ViewerSlideShow;
class ViewerThumbnails;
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

    // Members go in the reverse order of their declaration, all before the
    // controls themselves (children of the window) are deleted. The command
    // groups watch and wire the controls through the context, so they are
    // declared after it and go first, taking their connections and event
    // filters with them; the context goes next, while every control still
    // exists. Each group is declared after the groups it uses. The groups are
    // also children of the window, to be found like its controls; their
    // members end them before the window would.
    ViewerControls m_ui;
    std::unique_ptr<ViewerContext> m_context;
    std::unique_ptr<ViewerPaging> m_paging;
    std::unique_ptr<ViewerFileCommands> m_fileCommands;
    std::unique_ptr<ViewerCommandBar> m_commandBar;
    std::unique_ptr<ViewerEditCommands> m_editCommands;
    std::unique_ptr<ViewerOpeners> m_openers;
    std::unique_ptr<ViewerMenus> m_menus;
    std::unique_ptr<ViewerSetupMenu> m_setupMenu;
    std::unique_ptr<ViewerSlideShow> m_slideShow;
    std::unique_ptr<ViewerThumbnails> m_thumbnails;
};
