#pragma once

#include "core/pictures/PictureLoader.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ImageView;
class ViewerContext;

// The main window's paging: Next, Previous, the first picture of a fresh
// list, Reload, the jump by region, and the strip of small views of the
// thumbnail mode. Pictures are decoded off the window thread; the busy
// colours and "Loading Picture" show meanwhile, and the neighbours of the
// shown picture are decoded ahead so that paging onto them is instant.
class ViewerPaging : public QObject {
    Q_OBJECT
public:
    enum ViewMode { SinglePicture = 0, Thumbnails = 1 };

    ViewerPaging(ViewerContext& context, QObject* parent = nullptr);

    void Next();
    void Previous();
    void ShowFirstPicture();
    // Shows the file of the current entry as stored, dropping unsaved edits.
    void Reload();
    // Loads and shows entry CurrentPicture without stepping (after a delete
    // or a change of the list).
    void showCurrent();
    // Forgets the decoded pictures of files a command wrote, replaced or
    // removed (sources and targets alike); they are read again when shown.
    // A folder's path stands for every file in it.
    void forget(const QStringList& paths);
    void forget(const QString& path) { forget(QStringList{path}); }

    void setViewMode(int mode) { m_viewMode = mode; }
    int viewMode() const { return m_viewMode; }

    // Run by Next before it steps while Auto Rename is checked.
    void setAutoRename(std::function<void()> autoRename) { m_autoRename = std::move(autoRename); }

    PictureLoader& loader() { return m_loader; }
    // True until the picture asked for last has been shown (or failed).
    bool isLoading() const { return m_waiting; }
    // Lets the paging finish the picture asked for last: runs pending
    // events, but no user input, until its full picture is shown or its
    // load has failed (at most a minute).
    void waitUntilLoaded();

signals:
    // The full picture asked for last is shown, or its load failed.
    void loadingEnded();
    // A picture of the list is on screen: a preview first (isFull false) on
    // a jump, then the full picture.
    void pictureShown(const QString& path, bool isFull);

private:
    enum class Target { MainView, SmallViews };
    void step(bool forward);
    void load(int index, Target target);
    void onLoaded(quint64 token, const QString& path, const QImage& picture, bool isFull);
    void onFailed(quint64 token, const QString& path, const QString& error);
    void onRegion(int id);
    void shiftSmallViews();

    ViewerContext& m_context;
    PictureLoader m_loader;
    std::function<void()> m_autoRename;
    int m_viewMode = SinglePicture;
    // The request being answered.
    bool m_waiting = false;          // its full picture has not arrived yet
    bool m_shownForRequest = false;  // something of it is on screen
    Target m_pendingTarget = Target::MainView;
    bool m_pendingFirst = false;     // the first-picture procedure asked for it
    bool m_pendingQuiet = false;     // reload: leaves colours and state text alone
};
