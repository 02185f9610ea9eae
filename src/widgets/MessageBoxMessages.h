#pragma once

#include "core/Messages.h"

class QWidget;

// Shows the program's messages and questions as real message boxes titled
// "Lumivo", owned by the active window.
class MessageBoxMessages final : public Messages {
public:
    void show(const QString& text, Icon icon = Icon::None) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question) override;
};
