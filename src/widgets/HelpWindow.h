#pragma once

#include <QDialog>
#include <QUrl>

class AppPaths;
class QPushButton;
class QTextBrowser;
struct AppState;

// The program's help: HTML pages in the "help" folder of the installed data,
// shown in a window of their own with Back, Forward and Contents. The pages
// link to each other; the table of contents is index.html.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kContentsPage = "index.html";

    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    // The help folder under a data folder.
    static QString helpFolder(const QString& dataFolder);

    // Shows the table of contents; when the help pages are missing the
    // window says so and where it looked.
    void showContents();

    QUrl contentsUrl() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    void updateTitle();

    QString m_helpFolder;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
};

// Opens the help at its table of contents. The help window belongs to the
// owner: made on first use and brought to the front afterwards, so a modal
// window (the print window) can open a help window that stays usable beside
// it. Sets HelpCommand to 1, the table of contents. Gives the help window.
HelpWindow* OpenHelpFile(AppState& state, const AppPaths& paths, QWidget* owner);
