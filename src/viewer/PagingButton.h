#pragma once

#include "viewer/KeyMap.h"

#include <QPushButton>

// The Next Picture button. With the focus it takes the paging keys itself
// (Space, the arrows and the keypad's 4 and 6) instead of Qt's button keys,
// so Space never clicks it and the arrows do not move the focus. While the
// window sees its keys first, it pages on the button's behalf and the
// button does not see them.
class PagingButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

signals:
    void pagingKey(KeyAction action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
