#pragma once

#include <QString>

class ImageEdit;
class Messages;

// Loads a picture file into the image-edit object: by the object itself when
// it can read the file, else through Qt's picture reader. A failure shows
// "Error loading Imagefile '<file>'", a line break and the reason, and gives
// false; the object then keeps what it held.
bool LoadImageFile(const QString& file, ImageEdit& edit, Messages& messages);

// The text of that failure report: "Error loading Imagefile '<file>'", a line
// break (CR LF) and the reason. For callers that load in the background
// (PictureLoader) and report on the window thread.
QString LoadErrorText(const QString& file, const QString& reason);
