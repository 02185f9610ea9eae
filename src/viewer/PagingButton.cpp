/*
 * Turns the paging keys into pagingKey signals and accepts them; other keys get QPushButton's
 * handling.
 */
#include "viewer/PagingButton.h"

#include <QKeyEvent>

void PagingButton::keyPressEvent(QKeyEvent* event)
{
    const KeyAction action = nextButtonKeyAction(event->key(), event->modifiers());
    if (action == KeyAction::None) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    emit pagingKey(action);
}

void PagingButton::keyReleaseEvent(QKeyEvent* event)
{
    // The release of a paging key is kept from QPushButton too, as its press never reached it.
    if (nextButtonKeyAction(event->key(), event->modifiers()) != KeyAction::None) {
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}
