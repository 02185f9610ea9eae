#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

class ViewerContext;
class ViewerPaging;

// The thumbnail tab of the main window. Choosing the Thumbs tab fills the
// thumbnail view from the picture list (once per list: ThumbsFilled);
// choosing the Single Image tab again shows the picture whose thumbnail is
// selected, through Next and the jump box. Thumbnails are made only while
// the Thumbs tab is shown. When the thumbnails the view needs (the rows on
// screen and a screen or two around them) have been loaded the tab strip
// turns green.
//
// The window itself switches the paging's view mode on a tab change; this
// class acts after it.
class ViewerThumbnails : public QObject {
    Q_OBJECT
public:
    enum Tab { SingleImageTab = 0, ThumbsTab = 1 };

    // Connects Tab1 and the thumbnail view.
    ViewerThumbnails(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    // Tab1's tab t was chosen.
    void tabChosen(int tab);
    // Fills the thumbnail view from the picture list with the thumbnail
    // settings (ThumbSize, ThumbShowCaption, ThumbShowSize).
    void FillThumbnails();
    // The picture list was replaced: the thumbnails are filled again the
    // next time they are shown, or now when they are on screen.
    void listReplaced();

    // The part of entry index of the picture list after its last folder
    // separator (the whole entry when it has none).
    QString FileNameOf(int index) const;
    // The name of the selected thumbnail, as last reported by the view.
    const QString& selectedName() const { return m_selectedName; }

    // Thumbnail height for a width: six tenths, to the nearest pixel.
    static int thumbHeightFor(int width);
    static constexpr int kDefaultThumbSize = 128;

private:
    void refillIfShown();
    void showAllLoaded();
    // The entries of the picture list that count.
    QStringList currentList() const;

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    QString m_selectedName;
    QPalette m_tabBarPalette;
};
