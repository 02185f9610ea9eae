#pragma once

#include <QString>
#include <QStringList>

// The files an album page needs beside it: the viewer page, the script, the
// style sheet and the button and background pictures, taken from the
// template's folder.
namespace WebSupportFiles {

// The support files of a template folder, as paths relative to it, in the
// order they are copied.
const QStringList& supportFiles();

// The file of the relative path under the folder, each part of the path
// matched in any letter case ("Images/bg-stripe.gif" finds
// "images/bg-stripe.gif"). Empty when there is none.
QString resolveIgnoringCase(const QString& folder, const QString& relativePath);

// The template folder's support files that exist, as full paths.
QStringList existingSupportFiles(const QString& templateFolder);

// Copies each support file of the template folder that exists to the
// output folder, under the relative path it has in the template folder (its
// folders created as needed), replacing what is there; a support file the
// template lacks is passed over. Files of protectedFiles are never replaced.
// Gives what failed, one text each.
QStringList CopyWebSupportFiles(const QString& outputFolder, const QString& templateFolder,
                                const QStringList& protectedFiles);

} // namespace WebSupportFiles
