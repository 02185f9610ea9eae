#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class BackgroundCopy;
class ViewerContext;
class ViewerPaging;
struct UserButton;

// The main window's command bar of user buttons and the commands that make
// files from the current picture: the item clicks (copy, move, print copy,
// e-mail copy, web copies, queueing the picture for mail), the Print button
// and the two menu items that empty the e-mail queue and the print list.
//
// Copies into a folder run to their end on the window thread, letting
// pending events run (user input excluded). Web and e-mail copies, which
// read and resize the picture, run on a worker thread while the window
// stays live. Either way the command is marked as running, so paging and
// other such commands do not start meanwhile; a click that arrives while
// another such command runs is ignored.
//
// A click while the paging still decodes the current picture is not lost:
// the plain copies (copy, move, print copy, the Print button) and the queue
// of the picture itself need only its file and run at once; web and e-mail
// copies are made of the decoded picture and start once it is shown, with
// the busy colours on until then.
class ViewerCommandBar : public QObject {
    Q_OBJECT
public:
    // Connects the bar, the Print button and the two queue-clearing menu items.
    ViewerCommandBar(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    // Shows the bar, reads the user buttons from LMV.INI and rebuilds the
    // bar from them. Without definitions in the file the buttons and the bar
    // stay as they are.
    void LoadButtonBar();
    // Builds the bar's page from the buttons of the shared state; item
    // pictures that cannot be loaded are reported together in one message.
    void SetupOutlookBar();

    // Appends to a queue and shows its new count in status panel 4 or 5.
    void AddToEmailQueue(const QString& path);
    void AddToPrintList(const QString& path);

    // What the controls run.
    void runButton(int item);     // a click on bar item 0..n-1
    void printCurrent();          // the Print button: a copy into the print folder
    void clearEmailQueue();       // "Clear Email List"
    void clearPrintList();        // "Clear Print List"

private:
    class Run;

    // Waits, with the busy colours on and marked as running so that nothing
    // pages meanwhile, until the paging has the current picture decoded.
    void waitForPicture();
    void copyOrPrint(const UserButton& button, const QString& current, bool toPrintList);
    void move(const UserButton& button, const QString& current);
    void email(const UserButton& button, const QString& current);
    void web(const UserButton& button, const QString& current);
    // The picture the main view shows, cut to its shown part when the
    // SendZoomed setting asks for it; null when the view does not show the
    // current picture in full.
    QImage shownPicture(const QString& current) const;

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    BackgroundCopy* m_background;
};
