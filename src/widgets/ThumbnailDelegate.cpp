/*
 * Draws each thumbnail item and reports its fixed size from the Look settings. itemSize adds the
 * box, the padding and the height of each enabled text line, and sizeHint returns that for every
 * index. paint draws the model's DecorationRole image fitted into the box, or a dark filled box
 * while there is none. It then draws the enabled caption, name and size lines, each in its own
 * font and elided in the middle, and last the border, which is thicker and red when selected. Both
 * methods depend on the same padding and the same enabled lines, so a change to one must be
 * mirrored in the other.
 */
#include "widgets/ThumbnailDelegate.h"

#include "widgets/ThumbnailModel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <utility>

namespace {

const QColor kText(255, 255, 255);
const QColor kBorder(128, 128, 128);
const QColor kSelected(255, 0, 0);
const QColor kEmptyBox(40, 40, 40);

struct Line {
    int role;
    const QFont* font;
};

} // namespace

ThumbnailDelegate::ThumbnailDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ThumbnailDelegate::itemSize() const
{
    // Worked example: the default 128 x 77 box with only the name line, in a font whose metrics
    // height is 16, gives 4 + 77 + 4 + 16 + 4 = 105 high and 128 + 2 * 4 = 136 wide.
    int height = kPadding + m_look.box.height() + kPadding;
    for (const auto& [shown, font] : {std::pair{m_look.showCaption, &m_look.captionFont},
                                      std::pair{m_look.showName, &m_look.nameFont},
                                      std::pair{m_look.showSize, &m_look.sizeFont}})
        if (shown)
            height += QFontMetrics(*font).height();
    return {m_look.box.width() + 2 * kPadding, height + kPadding};
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return itemSize();
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    // The 1-pixel inset keeps the border inside option.rect, and the box starts kPadding - 1
    // further in, which puts it exactly kPadding from the item's outer edge, as itemSize counts.
    const QRect item = option.rect.adjusted(1, 1, -1, -1);
    const bool selected = option.state & QStyle::State_Selected;

    const QRect box(item.left() + kPadding - 1, item.top() + kPadding - 1, m_look.box.width(),
                    m_look.box.height());
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (image.isNull()) {
        painter->fillRect(box, kEmptyBox);
    } else {
        // The image is fitted with its aspect kept, then bounded by its own size so it is never
        // enlarged: a 256 x 100 image in a 128 x 77 box becomes 128 x 50, while a 64 x 40 one
        // stays 64 x 40.
        QRect target(QPoint(), image.size().scaled(box.size(), Qt::KeepAspectRatio).boundedTo(image.size()));
        target.moveCenter(box.center());
        // Smooth filtering is switched on only when the image is actually resized; a 1:1 draw
        // skips it.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, image.size() != target.size());
        painter->drawImage(target, image);
    }

    painter->setPen(kText);
    // Text starts kPadding below the box's last pixel row, matching the height itemSize reserves.
    int top = box.bottom() + 1 + kPadding;
    // These flags and fonts must pair as in itemSize, or the drawn lines would not fit the height
    // the item reported.
    const Line lines[] = {{ThumbnailModel::CaptionRole, &m_look.captionFont},
                          {Qt::DisplayRole, &m_look.nameFont},
                          {ThumbnailModel::SizeTextRole, &m_look.sizeFont}};
    const bool shown[] = {m_look.showCaption, m_look.showName, m_look.showSize};
    for (int i = 0; i < 3; ++i) {
        if (!shown[i])
            continue;
        const QFontMetrics metrics(*lines[i].font);
        const QRect line(item.left(), top, item.width(), metrics.height());
        painter->setFont(*lines[i].font);
        painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                          metrics.elidedText(index.data(lines[i].role).toString(), Qt::ElideMiddle,
                                             line.width() - 2));
        top += metrics.height();
    }

    painter->setBrush(Qt::NoBrush);
    // A selected item gets a 3-pixel red pen on a rectangle inset so the thick line stays inside
    // the item. Otherwise a 1-pixel grey pen draws on a rectangle one pixel smaller to the right
    // and bottom, because a 1-pixel drawRect covers one pixel more than the rectangle's width and
    // height.
    painter->setPen(QPen(selected ? kSelected : kBorder, selected ? 3 : 1));
    painter->drawRect(selected ? item.adjusted(1, 1, -2, -2) : item.adjusted(0, 0, -1, -1));
    // Restoring undoes the render hint, pen, brush and font set here, so the view's painter is
    // left as it was given.
    painter->restore();
}
