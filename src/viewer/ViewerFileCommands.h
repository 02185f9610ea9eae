#pragma once

#include "core/files/QuitCleanup.h"

#include <QObject>
#include <QString>

#include <functional>

class ViewerContext;
class ViewerPaging;

// The main window's commands on the shown picture's file and on the picture
// list as a whole: rename (by hand, from the current name, automatically
// while paging), delete to the trash, the last pictures, saving a play list,
// and Quit. The rules live in core; this class wires them to the controls
// and keeps the status bar and the paging cache in step.
class ViewerFileCommands : public QObject {
    Q_OBJECT
public:
    // Asks the user for a play-list name; empty means cancelled.
    using NameAsker = std::function<QString()>;

    // Connects the rename box, the Rename, Auto Rename, Delete and Last
    // Pictures controls and the Save Playlist and Quit menu items, and
    // registers AutoRenamePicture with the paging.
    ViewerFileCommands(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    // Renames the shown picture to the typed name (Rename button, Enter).
    void Rename();
    // Renames the shown picture to the typed base name and the first free
    // number; run by Next while Auto Rename is checked.
    void AutoRenamePicture();
    // Sends the shown picture to the trash and shows the one taking its place.
    void DeletePicture();
    // Reopens the pictures of the last run and pages on.
    void LastPictures();
    // Saves the picture list as a play list under a name the user gives.
    void SavePlayList();
    // Cleans up e-mail copies when asked for, saves the last pictures and
    // ends the program. Runs once: later calls (the window closing after
    // the menu item) do nothing.
    void Quit();

    bool hasQuit() const { return m_quitDone; }
    const QuitReport& quitReport() const { return m_quitReport; }

    // The play-list name window by default; tests hand in their own asker.
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    // QCoreApplication::quit by default.
    void setProgramEnder(std::function<void()> ender) { m_endProgram = std::move(ender); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFromCurrentName();
    void onAutoRenameToggled(bool checked);
    void showEmptyList();

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    NameAsker m_askName;
    std::function<void()> m_endProgram;
    bool m_quitDone = false;
    QuitReport m_quitReport;
};
