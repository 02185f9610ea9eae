/*
 * Both commands clear ThumbsFilled, run the picker through a replaceable function and, only when
 * it is confirmed, page to the first picture and call listReplaced. The default runner builds a
 * modal SelectFiles on the stack. It captures the context by reference, so the context must
 * outlive this object.
 */
#include "viewer/ViewerOpeners.h"

#include "core/AppState.h"
#include "core/files/PlayListFile.h"
#include "picking/SelectFiles.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"

#include <QAction>
#include <QPushButton>

ViewerOpeners::ViewerOpeners(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    QWidget* window = ui.Browse->window();
    // The window is taken once, at construction, from the Browse button.
    m_runPicker = [&context, window] {
        SelectFiles picker(context.state, context.settings, context.paths, context.messages, window);
        return picker.exec() == QDialog::Accepted;
    };
    connect(ui.Browse, &QPushButton::clicked, this, &ViewerOpeners::Browse);
    connect(ui.mnuSelectPictures, &QAction::triggered, this, &ViewerOpeners::SelectPictures);
}

bool ViewerOpeners::runPicker()
{
    // With no runner set this is false, the same as a cancelled picker.
    return m_runPicker && m_runPicker();
}

void ViewerOpeners::Browse()
{
    AppState& state = m_context.state;
    state.ThumbsFilled = false;
    // A cancelled picker or an empty list still leaves ThumbsFilled false.
    if (!runPicker() || state.PictureCount <= 0)
        return;
    SaveLastPictures(state.PictureList.mid(0, state.PictureCount), m_context.paths, m_context.messages);
    m_context.loadDirectorySettings();
    // The picker left ListReady false: Next shows the first picture.
    m_paging.Next();
    m_context.listReplaced();
}

void ViewerOpeners::SelectPictures()
{
    // A new list needs new thumbnails.
    m_context.state.ThumbsFilled = false;
    if (!runPicker())
        return;
    m_paging.Next();
    m_context.listReplaced();
}
