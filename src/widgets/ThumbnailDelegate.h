#pragma once

#include <QFont>
#include <QSize>
#include <QStyledItemDelegate>

// Paints one thumbnail of the thumbnail view: the picture centred in its
// box, with a border, and under it the caption, name and size lines that are
// switched on, each in its own font. White on black; the selected thumbnail
// is framed in red. Every item has the same size.
class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Look {
        QSize box{128, 77};
        QFont captionFont;
        QFont nameFont;
        QFont sizeFont;
        bool showCaption = false;
        bool showName = true;
        bool showSize = false;
    };

    explicit ThumbnailDelegate(QObject* parent = nullptr);

    void setLook(const Look& look) { m_look = look; }
    const Look& look() const { return m_look; }
    // The size of every item.
    QSize itemSize() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kPadding = 4;

private:
    Look m_look;
};
