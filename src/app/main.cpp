#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Folders.h"
#include "core/InPlaceWrite.h"
#include "core/SingleInstance.h"
#include "core/settings/SecretServicePasswordStore.h"
#include "core/settings/SettingsStore.h"
#include "intake/RenamePics.h"
#include "intake/frmTransferPics.h"
#include "intake/frmTwain.h"
#include "mail/FrmEmail.h"
#include "printing/DefaultPrinter.h"
#include "printing/frmPrint.h"
#include "viewer/LumivoViewer.h"
#include "viewer/OutsidePictureView.h"
#include "viewer/ViewerMenus.h"
#include "webalbum/CreateWebPage.h"
#include "widgets/MessageBoxMessages.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

namespace {

// Shows a modal window of type Window over the main window each time its
// command runs.
template <typename Window, typename... Args>
ViewerMenus::WindowRunner modal(Args&... args)
{
    return [&args...](QWidget* mainWindow) {
        Window window(args..., mainWindow);
        window.exec();
    };
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lumivo"));

    const AppPaths paths = AppPaths::fromEnvironment();
    MessageBoxMessages messages;

    SingleInstance instance(paths.programFolder());
    if (!instance.tryLock()) {
        std::fprintf(stderr, "%s\n", kAlreadyRunningMessage);
        std::fflush(stderr);
        messages.show(QString::fromLatin1(kAlreadyRunningMessage));
        return 0;
    }

    // Files whose in-place save a crash interrupted get their old content back.
    InPlaceWrite::recoverAll();

    AppState state;
    SettingsStore settings(paths.settingsFile());
    LumivoViewer viewer(state, settings, paths, messages);
    ViewerMenus& menus = viewer.menus();

    // The printer chosen in the print window stays the current one for the run.
    PrinterChoice printers;
    PasswordStore& passwords = SecretServicePasswordStore::program();
    menus.setWindowRunner(ViewerMenus::Window::Print,
                          modal<frmPrint>(state, settings, paths, messages, printers));
    menus.setWindowRunner(ViewerMenus::Window::Email,
                          modal<FrmEmail>(state, settings, paths, messages, passwords));
    menus.setWindowRunner(ViewerMenus::Window::WebPage, modal<CreateWebPage>(state, settings, paths, messages));
    menus.setWindowRunner(ViewerMenus::Window::Transfer, modal<frmTransferPics>(state, settings, messages));
    // The picture list follows the names a batch rename gives.
    menus.setWindowRunner(ViewerMenus::Window::RenamePictures, [&](QWidget* mainWindow) {
        RenamePics window(settings, paths, messages, mainWindow);
        QObject::connect(&window, &RenamePics::picturesRenamed, &menus, &ViewerMenus::followRenames);
        window.exec();
    });

    // The scan window stays open beside the main window; a second opening
    // brings it to the front. Its pages are shown in the main view.
    auto* scannedPages = new OutsidePictureView(viewer.context(), &viewer);
    QPointer<frmTwain> scanWindow;
    menus.setWindowRunner(ViewerMenus::Window::Twain, [&](QWidget* mainWindow) {
        if (!scanWindow) {
            scanWindow = new frmTwain(
                messages, [scannedPages](const QImage& page) { scannedPages->show(page); },
                GetSpecialFolderPath(SpecialFolder::MyPictures), mainWindow);
            scanWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        scanWindow->show();
        scanWindow->raise();
        scanWindow->activateWindow();
    });
    viewer.show();
    return QApplication::exec();
}
