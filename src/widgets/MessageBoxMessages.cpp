/*
 * Implements the Messages interface with modal QMessageBox dialogs parented to the active window.
 * boxIcon and boxButtons translate the interface's enums, runBox shows the box and returns the
 * button pressed, and ask maps that button back to an Answer.
 */
#include "widgets/MessageBoxMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Critical: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Messages::Buttons buttons)
{
    switch (buttons) {
    case Messages::Buttons::Ok: return QMessageBox::Ok;
    case Messages::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Messages::Buttons::YesNo:
    // YesNoDefaultNo has the same buttons as YesNo; only runBox tells them apart, by making No the
    // default.
    case Messages::Buttons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    case Messages::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

int runBox(const QString& text, Messages::Icon icon, Messages::Buttons buttons)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Lumivo"), text, boxButtons(buttons),
                    QApplication::activeWindow());
    if (buttons == Messages::Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    // exec blocks until the box closes and returns the standard button pressed.
    return box.exec();
}

} // namespace

void MessageBoxMessages::show(const QString& text, Icon icon)
{
    runBox(text, icon, Buttons::Ok);
}

Messages::Answer MessageBoxMessages::ask(const QString& text, Buttons buttons, Icon icon)
{
    switch (runBox(text, icon, buttons)) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, such as Cancel or a closed box, falls through to the rule below.
    default: break;
    }
    // The close box: Cancel where there is one, else No.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
}
