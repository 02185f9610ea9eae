#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QImage;
class ViewerContext;
class ViewerPaging;
struct ImageRegion;

// The main window's commands that change the shown picture: grey (B&W),
// crop to a dragged rectangle, quarter turns, Save and Save Cropped over the
// picture's own file, and the hand-over to an external editor; also the
// Shift+click on the picture that switches the view to pan mode.
//
// Edits pile up in the working copy (ViewerContext::edit) and only Save and
// Save Cropped write the file. Every command works on the FULL picture of
// the current entry: while the paging still decodes it (a reduced preview
// is on screen) the command waits for it; when the working copy holds
// another picture (thumbnail mode, a failed load) the command reads the
// current file first. So a reduced copy or another picture's content is
// never edited or written over the current file.
class ViewerEditCommands : public QObject {
    Q_OBJECT
public:
    // Connects BW, Crop, RotateLeft, RotateRight, Edit, the Save and Save
    // Cropped menu items and the main view's region and mouse events.
    ViewerEditCommands(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    // Makes the picture grey; the zoom stays as it is.
    void BlackAndWhite();
    // Lets the user drag a rectangle on the view; CropToRegion cuts to it.
    void StartCrop();
    // Cuts the picture to a dragged rectangle (a region of five points:
    // corners 0 and 2 opposite) and fits it; other regions are ignored.
    void CropToRegion(const ImageRegion& region);
    // With exactly left button + Shift: view reset (no fit) and pan mode.
    void PictureMouseDown(int keyFlags, int x, int y);
    // A quarter turn counter-clockwise / clockwise, then fitted.
    void TurnLeft();
    void TurnRight();
    // Writes the picture (as shown when SaveZoomed is set) over its file at
    // the JPEG quality of the settings, then shows it fitted and beeps.
    void Save();
    // Writes the shown part at quality 100 over the file and shows it.
    void SaveCropped();
    // Starts the editor of setting Editor on the picture's file.
    void EditExternally();

    // Degrees of the last turn, clockwise positive; 0 once the paging has
    // reset the turn text.
    double rotationAngle() const { return m_rotationAngle; }

private:
    void turn(const QString& angleText, double degrees);
    // The current entry's path when there is a shown picture to work on;
    // otherwise reports (no pictures) or beeps, and gives an empty text.
    QString currentPicture();
    // True when the working copy is the full picture of the current entry
    // and the main view shows it.
    bool workingCopyIsCurrent() const;
    // Makes it so: waits for the paging's full picture, or reads the file.
    bool ensureWorkingCopy();
    void showWorkingCopy();
    // Writes the picture over the working copy's file; on success the
    // picture becomes the working copy, shown fitted.
    bool writeOver(const QImage& picture, int quality);
    QRect shownPart() const;

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    double m_rotationAngle = 0.0;
};
