#include "viewer/ViewerEditCommands.h"

#include "core/AppState.h"
#include "core/pictures/FileIdentity.h"
#include "core/Messages.h"
#include "core/pictures/PictureLoading.h"
#include "core/pictures/PictureSaver.h"
#include "core/settings/SettingsStore.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <algorithm>

namespace {

// The turn texts kept in the hidden angle box; the angle itself is always
// a quarter turn, whatever the number format would make of these texts.
const QString kLeftText = QStringLiteral("315,0");
const QString kRightText = QStringLiteral("45,0");
constexpr double kLeftDegrees = -90.0;
constexpr double kRightDegrees = 90.0;

const QString kChangedOnDisk = QStringLiteral(
    "The file has been changed or replaced since the picture was shown. Nothing was written; "
    "show the picture again (Reload) to work on the file as it is now.");

const char* const kNoEditorMessage = "You must choose an External Editor in the Setup/Configuration";

QString saveErrorText(const QString& file, const QString& reason)
{
    return QStringLiteral("Error saving Imagefile '") + file + QStringLiteral("'\r\n") + reason;
}

} // namespace

ViewerEditCommands::ViewerEditCommands(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent), m_context(context), m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    connect(ui.BW, &QPushButton::clicked, this, &ViewerEditCommands::BlackAndWhite);
    connect(ui.Crop, &QPushButton::clicked, this, &ViewerEditCommands::StartCrop);
    connect(ui.RotateLeft, &QPushButton::clicked, this, &ViewerEditCommands::TurnLeft);
    connect(ui.RotateRight, &QPushButton::clicked, this, &ViewerEditCommands::TurnRight);
    connect(ui.Edit, &QPushButton::clicked, this, &ViewerEditCommands::EditExternally);
    connect(ui.mnuSave, &QAction::triggered, this, &ViewerEditCommands::Save);
    connect(ui.mnuSaveCropped, &QAction::triggered, this, &ViewerEditCommands::SaveCropped);
    connect(ui.THBImage1, &ImageView::newRegion, this, &ViewerEditCommands::CropToRegion);
    connect(ui.THBImage1, &ImageView::mouseDownOnPicture, this, &ViewerEditCommands::PictureMouseDown);
    // Paging resets the turn text, and the angle with it.
    connect(ui.tbRotate, &QLineEdit::textChanged, this, [this] { m_rotationAngle = 0.0; });
}

void ViewerEditCommands::BlackAndWhite()
{
    const OperationScope running(m_context);
    if (currentPicture().isEmpty() || !ensureWorkingCopy())
        return;
    m_context.edit.GreyScale();
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(m_context.edit.Picture());
    view.Redraw();
}

void ViewerEditCommands::StartCrop()
{
    const OperationScope running(m_context);
    if (currentPicture().isEmpty() || !ensureWorkingCopy())
        return;
    m_context.ui.THBImage1->RegionStartRectangle();
}

void ViewerEditCommands::CropToRegion(const ImageRegion& region)
{
    // Only a closed rectangle, and only in the coordinates of the working
    // copy (never of a preview or of another picture).
    if (region.NumPoints() != 5 || !workingCopyIsCurrent())
        return;
    const QPoint a = region.GetPoint(0);
    const QPoint b = region.GetPoint(2);
    const int left = std::min(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    const int right = std::max(a.x(), b.x());
    const int bottom = std::max(a.y(), b.y());
    if (!m_context.edit.Crop(left, top, right, bottom))
        return;
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(m_context.edit.Picture());
    view.Redraw();
    view.ZoomFit();
}

void ViewerEditCommands::PictureMouseDown(int keyFlags, int, int)
{
    if (keyFlags != (ImageView::LeftButton | ImageView::ShiftKey))
        return;
    ImageView& view = *m_context.ui.THBImage1;
    ResetImageView(view, true);
    view.StartMove();
}

void ViewerEditCommands::TurnLeft()
{
    turn(kLeftText, kLeftDegrees);
}

void ViewerEditCommands::TurnRight()
{
    turn(kRightText, kRightDegrees);
}

void ViewerEditCommands::turn(const QString& angleText, double degrees)
{
    const OperationScope running(m_context);
    m_context.setBusy(true);
    m_context.letEventsRun();
    if (m_context.state.PictureCount == 0) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    // The buttons stay busy when no picture can be turned, as after any
    // failure of a turn.
    if (currentPicture().isEmpty() || !ensureWorkingCopy())
        return;
    m_context.setPanel(3, QStringLiteral("Rotating..."));
    m_context.ui.tbRotate->setText(angleText);
    m_rotationAngle = degrees;
    m_context.edit.Rotate(degrees);
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(m_context.edit.Picture());
    m_context.edit.setOutputSettings(4, 3, true);
    view.ZoomFit();
    m_context.setPanel(3, QStringLiteral("Ready"));
    m_context.setBusy(false);
    m_context.letEventsRun();
}

void ViewerEditCommands::Save()
{
    const OperationScope running(m_context);
    if (currentPicture().isEmpty() || !ensureWorkingCopy())
        return;
    const bool zoomed = m_context.settings.flag(QStringLiteral("SaveZoomed"));
    m_context.setPanel(3, QStringLiteral("Saving File"));
    ImageEdit& edit = m_context.edit;
    edit.setSaveOption(0);
    const QRect part = shownPart();
    edit.setJpegQuality(m_context.sizes.jpegQuality);
    const QImage picture = zoomed ? edit.Picture().copy(part) : edit.Picture();
    if (!writeOver(picture, edit.JpegQuality())) {
        m_context.setPanel(3, QStringLiteral("Ready"));
        return;
    }
    m_context.setPanel(3, QStringLiteral("Completed/Ready"));
    m_context.beep();
}

void ViewerEditCommands::SaveCropped()
{
    const OperationScope running(m_context);
    if (currentPicture().isEmpty() || !ensureWorkingCopy())
        return;
    ImageEdit& edit = m_context.edit;
    edit.setSaveOption(0);
    edit.setJpegQuality(100);
    writeOver(edit.Picture().copy(shownPart()), edit.JpegQuality());
}

void ViewerEditCommands::EditExternally()
{
    const QString editor = m_context.settings.text(QStringLiteral("Editor"));
    if (editor.trimmed().isEmpty()) {
        m_context.messages.show(QString::fromLatin1(kNoEditorMessage));
        return;
    }
    const QString picture = currentPicture();
    if (picture.isEmpty())
        return;
    // The picture goes over as one argument, never through a shell.
    if (!QProcess::startDetached(editor, {QDir::toNativeSeparators(picture)}))
        m_context.messages.show(QStringLiteral("The External Editor '%1' could not be started. Please check "
                                               "its path in the Setup/Configuration.")
                                    .arg(QDir::toNativeSeparators(editor)),
                                Messages::Icon::Warning);
}

QString ViewerEditCommands::currentPicture()
{
    const AppState& state = m_context.state;
    if (state.PictureCount == 0) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return {};
    }
    // Before the first picture is shown, or between two steps, there is no
    // picture of the list on screen.
    const QString path = state.ListReady ? state.currentPath() : QString();
    if (path.isEmpty())
        m_context.beep();
    return path;
}

bool ViewerEditCommands::workingCopyIsCurrent() const
{
    const QString current = m_context.state.currentPath();
    const ImageEdit& edit = m_context.edit;
    return !current.isEmpty() && m_context.viewShowsCurrent && m_context.editPath == current && !edit.isNull()
        && m_context.ui.THBImage1->SizePic() == edit.Picture().size();
}

bool ViewerEditCommands::ensureWorkingCopy()
{
    m_paging.waitUntilLoaded();
    if (workingCopyIsCurrent())
        return true;
    // The working copy holds another picture (the small views of the
    // thumbnail mode show the current one, or its load failed): read it.
    const QString current = m_context.state.currentPath();
    // Taken before the read: a file changed meanwhile is not saved over.
    const std::optional<FileIdentity> identity = FileIdentity::of(current);
    if (current.isEmpty() || !LoadImageFile(current, m_context.edit, m_context.messages))
        return false;
    m_context.editPath = current;
    m_context.editIdentity = identity;
    m_context.viewShowsCurrent = true;
    showWorkingCopy();
    return true;
}

void ViewerEditCommands::showWorkingCopy()
{
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(m_context.edit.Picture());
    view.ZoomFit();
}

bool ViewerEditCommands::writeOver(const QImage& picture, int quality)
{
    // The working copy belongs to the current entry and is its full picture
    // (ensureWorkingCopy), so it is written over its own file only.
    const QString path = m_context.editPath;
    // Only over the file the working copy was read from: never over a file
    // changed or replaced since (by another program, a rename or a copy).
    if (!m_context.editIdentity || FileIdentity::of(path) != m_context.editIdentity) {
        m_paging.forget({path});
        m_context.messages.show(saveErrorText(QDir::toNativeSeparators(path), kChangedOnDisk),
                                Messages::Icon::Warning);
        return false;
    }
    QString error;
    if (!PictureSaver::saveOver(picture, path, quality, &error)) {
        m_context.messages.show(saveErrorText(QDir::toNativeSeparators(path), error), Messages::Icon::Warning);
        return false;
    }
    m_context.editIdentity = FileIdentity::of(path);
    m_paging.forget({path});
    m_context.listReplaced();
    m_context.edit.SetPicture(picture);
    showWorkingCopy();
    return true;
}

QRect ViewerEditCommands::shownPart() const
{
    const QRect whole = m_context.edit.Picture().rect();
    const QRect part = m_context.ui.THBImage1->SizePicDisplayedPart().intersected(whole);
    return part.isEmpty() ? whole : part;
}
