/*
 * Builds a non-modal help dialog whose QTextBrowser shows the HTML pages of one help folder, with
 * Back and Forward buttons that follow the browser's history and a Contents button. OpenHelpFile
 * reuses a help window that is a direct child of the owner or makes a new one, then shows the
 * table of contents and brings the window to the front. When the contents page is missing,
 * showContents puts a short HTML notice naming the searched folder in its place.
 */
#include "widgets/HelpWindow.h"

#include "core/AppPaths.h"
#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// What the help window asks the help for: its table of contents.
constexpr int kDisplayContents = 1;

// Used both as the window title and as the prefix that updateTitle compares page titles against.
constexpr const char* kHelpTitle = "Lumivo Help";

} // namespace

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QDialog(parent)
    , m_helpFolder(helpFolder)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QLatin1String(kHelpTitle));
    setModal(false);
    setSizeGripEnabled(true);
    resize(820, 640);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    // Relative links and image names in the pages are looked up in the help folder; with external
    // links on, QTextBrowser hands other URLs to the desktop instead of loading them itself.
    m_browser->setSearchPaths({helpFolder});

    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_forward = new QPushButton(QStringLiteral("&Forward"), this);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_forward->setObjectName(QStringLiteral("helpForward"));
    contents->setObjectName(QStringLiteral("helpContents"));
    // No button becomes the dialog's default, so Enter typed in the dialog does not press one.
    for (QPushButton* b : {m_back, m_forward, contents, close})
        b->setAutoDefault(false);
    // Both start disabled; the backwardAvailable and forwardAvailable connections below enable
    // them as the browser's history grows.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(contents);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
}

QString HelpWindow::helpFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("help"));
}

QUrl HelpWindow::contentsUrl() const
{
    // The contents page inside the help folder, as a local file URL.
    return QUrl::fromLocalFile(QDir(m_helpFolder).filePath(QLatin1String(kContentsPage)));
}

void HelpWindow::showContents()
{
    const QUrl contents = contentsUrl();
    // Only an existing regular file is loaded; anything else gets the notice below.
    if (QFileInfo(contents.toLocalFile()).isFile()) {
        m_browser->setSource(contents);
        return;
    }
    // The folder goes into HTML, so it is shown with native separators and escaped first.
    m_browser->setHtml(
        QStringLiteral("<h2>Help is not available</h2><p>The help pages were not found in %1. "
                       "Installing Lumivo again puts them back.</p>")
            .arg(QDir::toNativeSeparators(m_helpFolder).toHtmlEscaped()));
    // setHtml is not a source change, so sourceChanged does not fire and the title is set here.
    updateTitle();
}

// "Lumivo Help - " and the page's title; a page without a title gives
// "Lumivo Help", and a page whose title begins so (the table of contents,
// "Lumivo Help") its own title, not the words twice.
void HelpWindow::updateTitle()
{
    const QString page = m_browser->documentTitle().trimmed();
    const QString help = QLatin1String(kHelpTitle);
    if (page.isEmpty())
        setWindowTitle(help);
    else if (page.startsWith(help))
        setWindowTitle(page);   // says it already
    else
        setWindowTitle(help + QStringLiteral(" - ") + page);
}

HelpWindow* OpenHelpFile(AppState& state, const AppPaths& paths, QWidget* owner)
{
    // Recorded first, whether the window is reused or new.
    state.HelpCommand = kDisplayContents;
    // Only a help window that is a direct child of owner is reused; without an owner none is
    // looked for.
    HelpWindow* window =
        owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(HelpWindow::helpFolder(paths.dataFolder()), owner);
        // A window without an owner deletes itself when closed, so each such call makes a new one;
        // a window with an owner is only hidden by Close and is found again on the next call.
        if (!owner)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showContents();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
