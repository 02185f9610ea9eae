#pragma once

class QSaveFile;

// Puts a QSaveFile's new content in place only when all of it reached the
// disk. commit() alone does not notice a failure of the last buffered
// write (Qt 6.4) and would put a cut file in place of the old one.
bool commitSaveFile(QSaveFile& file);
