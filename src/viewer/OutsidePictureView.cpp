/*
 * Shows an outside picture in the main view and turns the file commands off until the view's
 * picture changes again. show sets the picture and turns them off; the view's pictureChanged
 * signal, connected at construction, turns them back on once.
 */
#include "viewer/OutsidePictureView.h"

#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

OutsidePictureView::OutsidePictureView(ViewerContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    connect(m_context.ui.THBImage1, &ImageView::pictureChanged, this, &OutsidePictureView::onPictureChanged);
}

void OutsidePictureView::show(const QImage& picture)
{
    // Raised while show itself changes the picture, so that the pictureChanged of its own
    // setPicture does not end the state at once.
    m_showing = true;
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(picture);
    view.Redraw();
    m_showing = false;
    // Lets the command bar make email copies from the file, not from the picture this view shows.
    m_context.viewShowsCurrent = false;
    m_shown = true;
    setFileCommandsEnabled(false);
}

void OutsidePictureView::onPictureChanged()
{
    if (m_showing || !m_shown)
        return;
    m_shown = false;
    setFileCommandsEnabled(true);
}

void OutsidePictureView::setFileCommandsEnabled(bool enabled)
{
    // Every command that works on the current picture's file, or on its
    // working copy, which the view does not show meanwhile.
    const ViewerControls& ui = m_context.ui;
    for (QAction* action : {ui.mnuSave, ui.mnuSaveCropped})
        action->setEnabled(enabled);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui.Crop, ui.RotateLeft, ui.RotateRight, ui.BW, ui.Edit, ui.DeletePhoto, ui.RenamePicture,
             ui.Rename, ui.ToPrint, ui.fpOutlookBar1})
        control->setEnabled(enabled);
}
