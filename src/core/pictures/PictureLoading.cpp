#include "PictureLoading.h"

#include "ImageEdit.h"
#include "core/Messages.h"

bool LoadImageFile(const QString& file, ImageEdit& edit, Messages& messages)
{
    QString error;
    if (edit.CanLoad(file)) {
        if (edit.LoadFromFile(file))
            return true;
        error = edit.lastError();
    } else {
        // Not a format the object knows by name or content: let the reader try
        // its luck with the content anyway, and report what it finds.
        const QImage picture = ImageEdit::readPicture(file, &error);
        if (!picture.isNull()) {
            edit.SetPicture(picture);
            return true;
        }
    }
    messages.show(LoadErrorText(file, error));
    return false;
}

QString LoadErrorText(const QString& file, const QString& reason)
{
    return QStringLiteral("Error loading Imagefile '") + file + QStringLiteral("'\r\n") + reason;
}
