#pragma once

#include "core/pictures/ImageEdit.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// What a slot's printed picture is made of: the file, the size of the
// reduced picture the slot shows, and what the user did to it.
struct SlotRecipe {
    QString path;
    QSize shownSize;          // upright, before turning
    int quarterTurns = 0;     // clockwise; -1, 0 or 1
    bool blackAndWhite = false;
    bool isEmpty() const { return path.isEmpty() || shownSize.isEmpty(); }
};

// One picture position of the print window. It shows a reduced decode of
// its file (quick to load and to work on) in its image-edit object, turned
// or black and white as the user chose; the printed picture is made from
// the file at full resolution by the same recipe (renderForPrint).
class PrintSlot {
public:
    // Longest side of the reduced picture a slot shows.
    static constexpr int kShownSize = 1600;

    // Reads the file reduced. On failure the slot is unchanged and *error
    // says why.
    bool put(const QString& path, QString* error);
    // Starts again from the file's picture and turns it by quarter turns
    // (a turn discards black and white). False for an empty slot.
    bool turn(int quarterTurns);
    // The shown picture, as it is now, in black and white. False for an empty slot.
    bool blackAndWhite();

    bool isEmpty() const { return m_edit.isNull(); }
    const QString& path() const { return m_recipe.path; }
    const QImage& source() const { return m_source; }
    // The picture to show: the image-edit object's picture.
    const QImage& picture() const { return m_edit.Picture(); }
    const SlotRecipe& recipe() const { return m_recipe; }

    // The part of the shown picture (in its pixels), made from the file at
    // full resolution by the recipe, no larger than size: scaled down to it
    // when the file has more pixels, else at the file's own resolution.
    // Null, with *error, when the file cannot be read.
    static QImage renderForPrint(const SlotRecipe& recipe, const QRect& shownPart, const QSize& size,
                                 QString* error);

private:
    ImageEdit m_edit;
    QImage m_source;
    SlotRecipe m_recipe;
};
