#pragma once

#include "core/AppState.h"

#include <QList>
#include <QString>

#include <optional>

class AppPaths;
class Messages;
class SettingsStore;

// What a click on a user button does, by the button's type text.
enum class ButtonAction { None, Move, Copy, Print, Email, Web, EmailHiRes };

// The user buttons of the command bar as section "Buttons" of LMV.INI
// describes them, and what the bar shows for each button type.
//
// Section layout: NumButtons = n, then for k = 1..n the keys ButtonNamek,
// ButtonPathk, ButtonTypek, SendListk ("1" or "0"), Resolutionk and
// Qualityk (kept for the setup dialog only, not read here).
class ButtonBarConfig {
public:
    static constexpr const char* kSection = "Buttons";
    static constexpr const char* kPageCaption = "User Buttons";

    ButtonBarConfig(const AppPaths& paths, const SettingsStore& settings, Messages& messages);

    // Reads the button definitions. Gives the buttons with element 0 empty
    // and element k holding button k, or nothing when the file holds no
    // definitions (no file, no section, empty NumButtons) or an unusable
    // NumButtons: the caller then keeps its buttons and bar as they are.
    // An empty SendList reads as "0"; an empty Resolution as the EmailSize
    // setting of this moment. Bad values are reported in one message: a bad
    // NumButtons leaves everything as it was; a Resolution that is not a
    // whole number from 0 to 32767 becomes 0 (the e-mail size at the time of
    // the click); a SendList other than "0" or "1" leaves the flag unset.
    std::optional<QList<UserButton>> LoadButtonBar() const;

    // Loads the definitions into state.Buttons. Gives false, leaving the
    // state untouched, when there are none (see above): the bar must then
    // not be rebuilt either.
    bool LoadButtonBar(AppState& state) const;

    // The action of a click; type texts are compared exactly.
    static ButtonAction actionFor(const UserButton& button);
    // The item picture's file name (in the program's images folder), or
    // empty for a type text that is none of the six.
    static QString iconFileName(const UserButton& button);
    // The item picture's full path, or empty when the type has none.
    static QString iconPath(const AppPaths& paths, const UserButton& button);
    // The item tool tip, or empty for an unknown type.
    static QString toolTip(const UserButton& button);

private:
    const AppPaths& m_paths;
    const SettingsStore& m_settings;
    Messages& m_messages;
};
