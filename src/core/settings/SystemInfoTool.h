#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The system-information program that the about box starts. Its place is
// kept in two settings: the full path of the program, or else the folder
// that holds a program file of a fixed name. On first start the program
// records there a system-information program found on this machine.
namespace SystemInfoTool {

// Full path of the program.
inline constexpr const char* kPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kPathValue = "PATH";
// Folder of the program, which holds kProgramFile.
inline constexpr const char* kFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* kFolderValue = "MSINFO";
inline constexpr const char* kProgramFile = "MSINFO32.EXE";

inline constexpr const char* kUnavailableMessage = "System Information Is Unavailable At This Time";

// Reads one stored value. A text is given as it stands, without a closing
// NUL character; a number as "&h" followed by the hexadecimal digits of its
// four bytes, last byte first, each byte without a leading zero (258 gives
// "&h0012"). False, with value emptied, when the value is missing.
bool GetKeyValue(const SettingsStore& settings, const QString& keyPath, const QString& valueName,
                 QString& value);

// The program to start: the recorded full path when there is one (even when
// it names no file), else the program file of the recorded folder when that
// file exists; empty when there is nothing to start.
QString programToStart(const SettingsStore& settings);

// Names of system-information programs looked for in PATH, in order of preference.
QStringList knownPrograms();
// The first known program found in PATH, or empty.
QString findInstalled();
// Records a program found in PATH as the full path, unless the recorded
// path already names an existing file. Gives the path recorded now, or empty.
QString recordInstalled(SettingsStore& settings);

} // namespace SystemInfoTool
