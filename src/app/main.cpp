#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/SettingsStore.h"
#include "core/SingleInstance.h"
#include "printing/DefaultPrinter.h"
#include "printing/frmPrint.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/SecretServicePasswordStore.h"
#include "core/SingleInstance.h"
#include "mail/FrmEmail.h"
#include "intake/RenamePics.h"
#include "intake/frmTransferPics.h"
#include "viewer/ViewerMenus.h"
#include "viewer/LumivoViewer.h"
#include "viewer/ViewerMenus.h"
#include "webalbum/CreateWebPage.h"
#include "core/Folders.h"
#include "core/settings/SettingsStore.h"
#include "core/SingleInstance.h"
#include "intake/frmTwain.h"
#include "viewer/LumivoViewer.h"
#include "viewer/OutsidePictureView.h"
#include "viewer/ViewerMenus.h"
#include "widgets/MessageBoxMessages.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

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

    AppState state;
    SettingsStore settings(paths.settingsFile());
    LumivoViewer viewer(state, settings, paths, messages);
    // The printer chosen in the print window stays the current one for the run.
    PrinterChoice printers;
    viewer.menus().setWindowRunner(ViewerMenus::Window::Print, [&](QWidget* mainWindow) {
        frmPrint window(state, settings, paths, messages, printers, mainWindow);
    viewer.menus().setWindowRunner(ViewerMenus::Window::Email, [&](QWidget* mainWindow) {
        FrmEmail window(state, settings, paths, messages, SecretServicePasswordStore::program(), mainWindow);
    viewer.menus().setWindowRunner(ViewerMenus::Window::WebPage, [&](QWidget* mainWindow) {
        CreateWebPage window(state, settings, paths, messages, mainWindow);
    viewer.menus().setWindowRunner(ViewerMenus::Window::Transfer, [&](QWidget* mainWindow) {
        frmTransferPics window(state, settings, messages, mainWindow);
        window.exec();
    });
    viewer.menus().setWindowRunner(ViewerMenus::Window::RenamePictures, [&](QWidget* mainWindow) {
        RenamePics window(settings, paths, messages, mainWindow);
        window.exec();

    // The scan window stays open beside the main window; a second opening
    // brings it to the front. Its pages are shown in the main view.
    auto* scannedPages = new OutsidePictureView(viewer.context(), &viewer);
    QPointer<frmTwain> scanWindow;
    viewer.menus().setWindowRunner(ViewerMenus::Window::Twain, [&](QWidget* mainWindow) {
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
