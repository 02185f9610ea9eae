#pragma once

#include <QSize>

// The size of every resized derived picture (web and e-mail copies): the
// given size goes on the width, whatever the picture's orientation, and the
// height keeps the aspect ratio: height / width x size in double precision,
// rounded to the nearest whole number with a half going to the even
// neighbour (1000 x 125 to 100 gives 12, to 300 gives 38).

// The rule's height; 0 when the width is not positive.
int scaledHeight(int width, int height, int size);

// The picture's new size by the rule, the height kept at least 1 so that a
// very flat picture still gives a picture. Empty for a size or picture that
// is not positive.
QSize resizedSize(const QSize& picture, int size);
