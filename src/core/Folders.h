#pragma once

#include <QString>

class Messages;

// Creates every missing level of the folder path. An empty path does
// nothing. A name the file system refuses shows
// "CheckDir Err = 52 Error - <reason>- Invalid Directory <path>"; a folder
// that cannot be created for another reason ends silently. Gives true when
// the folder exists afterwards.
bool CheckDir(const QString& path, Messages& messages);

// Shell special folders the program asks for.
enum class SpecialFolder { MyPictures = 39, Desktop = 0 };
// The file-system path of a special folder, or empty.
QString GetSpecialFolderPath(SpecialFolder folder);
