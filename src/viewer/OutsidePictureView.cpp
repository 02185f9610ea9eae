#include "viewer/OutsidePictureView.h"

#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QPushButton>

OutsidePictureView::OutsidePictureView(ViewerContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    connect(m_context.ui.THBImage1, &ImageView::pictureChanged, this, &OutsidePictureView::onPictureChanged);
}

void OutsidePictureView::show(const QImage& picture)
{
    m_showing = true;
    ImageView& view = *m_context.ui.THBImage1;
    view.setPicture(picture);
    view.Redraw();
    m_showing = false;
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
    const ViewerControls& ui = m_context.ui;
    ui.mnuSave->setEnabled(enabled);
    ui.mnuSaveCropped->setEnabled(enabled);
    ui.Crop->setEnabled(enabled);
}
