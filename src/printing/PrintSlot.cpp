/*
 * Keeps a slot's picture and makes its print. A slot reads its file reduced, edits it through an
 * image-edit object and records what was done in a SlotRecipe. renderForPrint uses only that
 * recipe. It reads the file again at full size, maps the shown part back through the turn into the
 * file's pixels, and crops and scales that region. It then turns the region and applies black and
 * white as the slot did.
 */
#include "printing/PrintSlot.h"

#include "core/pictures/PictureReader.h"
#include "core/pictures/PictureTurns.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

QSize turnedSize(const QSize& size, int quarterTurns)
{
    // -1 % 2 is -1, so a turn to the left swaps the sides too.
    return quarterTurns % 2 != 0 ? size.transposed() : size;
}

// The rectangle of a picture turned by quarter turns (clockwise) taken back
// into the picture before the turn; size is the picture's size before the turn.
QRectF unturned(const QRectF& part, const QSize& size, int quarterTurns)
{
    // Normalises any count to the range 0 to 3; -1 becomes 3.
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1: // (x, y) became (H - y, x)
        return QRectF(part.top(), size.height() - part.right(), part.height(), part.width());
    case 2:
        return QRectF(size.width() - part.right(), size.height() - part.bottom(), part.width(), part.height());
    case 3: // (x, y) became (y, W - x)
        return QRectF(size.width() - part.bottom(), part.left(), part.height(), part.width());
    default:
        return part;
    }
}

} // namespace

bool PrintSlot::put(const QString& path, QString* error)
{
    QString why;
    QImage picture = ImageEdit::readPicture(path, &why, QSize(kShownSize, kShownSize));
    if (picture.isNull()) {
        if (error)
            *error = why;
        return false;
    }
    m_source = std::move(picture);
    m_edit.SetPicture(m_source);
    // A new picture starts unturned and in colour, whatever the slot held before.
    m_recipe = {path, m_source.size(), 0, false};
    return true;
}

bool PrintSlot::turn(int quarterTurns)
{
    if (isEmpty())
        return false;
    // Restarting from the read picture makes a turn replace the earlier one rather than add to it,
    // and it drops black and white.
    m_edit.SetPicture(m_source);
    m_edit.Rotate(90.0 * quarterTurns);
    m_edit.setOutputSettings(4, 3, true);
    m_recipe.quarterTurns = quarterTurns;
    m_recipe.blackAndWhite = false;
    return true;
}

bool PrintSlot::blackAndWhite()
{
    if (isEmpty())
        return false;
    m_edit.BlackAndWhite();
    m_recipe.blackAndWhite = true;
    return true;
}

QImage PrintSlot::renderForPrint(const SlotRecipe& recipe, const QRect& shownPart, const QSize& size,
                                 QString* error)
{
    if (recipe.isEmpty() || shownPart.isEmpty() || size.isEmpty()) {
        if (error)
            *error = QStringLiteral("The slot holds no picture");
        return {};
    }
    QString why;
    QImage full = ImageEdit::readPicture(recipe.path, &why);
    if (full.isNull()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(recipe.path, why);
        return {};
    }
    full = ImageEdit::opaque(full);
    if (full.format() != QImage::Format_RGB32)
        full = full.convertToFormat(QImage::Format_RGB32);

    // The shown part in the turned full picture, then in the full picture as read.
    const QSize shownTurned = turnedSize(recipe.shownSize, recipe.quarterTurns);
    const QSize fullTurned = turnedSize(full.size(), recipe.quarterTurns);
    // Example: a shown size of 1600 x 1200 turned once gives 1200 x 1600. A 4000 x 3000 file
    // turned gives 3000 x 4000, so sx = sy = 2.5. The shown part (100,200,400,800) then becomes
    // (250,500,1000,2000), and unturned it is (500,1750,2000,1000) in the file.
    const double sx = double(fullTurned.width()) / shownTurned.width();
    const double sy = double(fullTurned.height()) / shownTurned.height();
    const QRectF partTurned(shownPart.x() * sx, shownPart.y() * sy, shownPart.width() * sx,
                            shownPart.height() * sy);
    // Aligning to whole pixels can reach past the edges, so the rectangle is clipped to the
    // picture.
    const QRect part = unturned(partTurned, full.size(), recipe.quarterTurns).toAlignedRect() & full.rect();
    if (part.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the part to print lies outside the picture").arg(recipe.path);
        return {};
    }

    // The part is used in place, without copying the full picture.
    const QImage region(full.constBits() + qsizetype(part.y()) * full.bytesPerLine() + qsizetype(part.x()) * 4,
                        part.width(), part.height(), full.bytesPerLine(), full.format());
    // The destination size is in turned orientation, and unturning it matches the still-unturned
    // region. boundedTo keeps scaling downward only, and a region no larger than wanted is copied
    // at the file's resolution.
    const QSize wanted = turnedSize(size, recipe.quarterTurns);
    QImage printed = wanted.width() < part.width() || wanted.height() < part.height()
        ? region.scaled(wanted.boundedTo(part.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : region.copy();
    // region points into full's pixels, so full is released only once printed holds an image of
    // its own.
    full = QImage();
    if (recipe.quarterTurns != 0)
        printed = PictureTurns::turned(printed, recipe.quarterTurns);
    if (recipe.blackAndWhite) {
        ImageEdit edit;
        edit.SetPicture(printed);
        edit.BlackAndWhite();
        printed = edit.Picture();
    }
    if (printed.isNull() && error)
        *error = QStringLiteral("%1: not enough memory for the printed picture").arg(recipe.path);
    return printed;
}
