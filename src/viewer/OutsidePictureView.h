#pragma once

#include <QObject>

class QImage;
class ViewerContext;

// Shows a picture that is no file of the picture list (a scanned page) in
// the main view, under the view's current settings. The picture list, the
// current picture and the working copy stay as they were. As the view then
// shows no listed file, every command that works on the current picture's
// file (Save, Save Cropped, Crop, the turns, black and white, Edit, Delete,
// Rename, the print list and the command bar) is unavailable until the
// view's picture changes again (paging, Reload).
class OutsidePictureView : public QObject {
    Q_OBJECT
public:
    explicit OutsidePictureView(ViewerContext& context, QObject* parent = nullptr);

    void show(const QImage& picture);
    // True while the view shows such a picture.
    bool isShown() const { return m_shown; }

private:
    void onPictureChanged();
    void setFileCommandsEnabled(bool enabled);

    ViewerContext& m_context;
    bool m_shown = false;
    bool m_showing = false;
};
