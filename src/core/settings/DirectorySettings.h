#pragma once

#include <QString>

class Messages;
class SettingsStore;
struct AppState;

// The main window's working copies that the settings load fills.
struct DirectorySettings {
    int emailSize = 0;
    int hiRes = 0;
    int medRes = 0;
    int lowRes = 0;
    int jpegQuality = 0;
};

// Reads the folder and size settings with their defaults, writes the
// defaults back, fills PrintDirectory and WebDirectory of the state and
// creates the source, print and web folders.
DirectorySettings LoadDirectorySettings(SettingsStore& settings, AppState& state, Messages& messages);
