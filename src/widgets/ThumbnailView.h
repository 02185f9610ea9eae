#pragma once

#include "widgets/ThumbnailDelegate.h"
#include "widgets/ThumbnailModel.h"

#include <QFont>
#include <QListView>
#include <QStringList>

// The thumbnail view of a list of picture files: a grid of thumbnails, each
// with its caption, name and size lines, white on black, the selected one
// framed in red. Filling it returns at once: the thumbnails are made on
// worker threads, only for the rows on screen and a screen or two around
// them (again after each scroll), from the desktop's thumbnail cache where
// it has them. Items are painted, not made of widgets, and all have one
// size, so a list of many thousands of pictures opens and scrolls as fast as
// a short one.
//
// The look (sizes, fonts, lines) applies from the next fill.
class ThumbnailView : public QListView {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget* parent = nullptr);

    void setThumbWidth(int width);
    void setThumbHeight(int height);
    int ThumbWidth() const { return m_look.box.width(); }
    int ThumbHeight() const { return m_look.box.height(); }
    void setThumbCaptionFont(const QFont& font) { m_look.captionFont = font; }
    void setThumbNameFont(const QFont& font) { m_look.nameFont = font; }
    void setThumbSizeFont(const QFont& font) { m_look.sizeFont = font; }
    const QFont& ThumbCaptionFont() const { return m_look.captionFont; }
    const QFont& ThumbNameFont() const { return m_look.nameFont; }
    const QFont& ThumbSizeFont() const { return m_look.sizeFont; }
    void setThumbShowCaption(bool show) { m_look.showCaption = show; }
    void setThumbShowName(bool show) { m_look.showName = show; }
    void setThumbShowSize(bool show) { m_look.showSize = show; }
    bool ThumbShowCaption() const { return m_look.showCaption; }
    bool ThumbShowName() const { return m_look.showName; }
    bool ThumbShowSize() const { return m_look.showSize; }

    // Shows the thumbnails of these files, in this order.
    void FillFromStrings(const QStringList& paths);
    // The file name (without folder) of the selected thumbnail; empty when
    // none is selected.
    QString SelectedThumbName() const;
    int selectedRow() const;
    void selectRow(int row);

    ThumbnailModel& thumbnails() { return m_model; }
    const ThumbnailDelegate& delegate() const { return m_delegate; }
    // The thumbnails the view needs (those on screen and around them) are made.
    bool allLoaded() const { return m_model.loader().isFinished(); }
    // Stops making thumbnails while the view is not looked at (those being
    // made still come); resumeLoading() makes those on screen again.
    void stopLoading() { m_model.stopLoading(); }
    void resumeLoading() { m_model.resumeLoading(); }

signals:
    void thumbSelectionChanged(const QString& name);
    // Every thumbnail the view needs is made (again after a scroll that
    // needed new ones); for a list that fits into a few screens, all of them.
    void allThumbsLoaded();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Tells the model which rows are on screen.
    void updateSeenRange();

    ThumbnailModel m_model;
    ThumbnailDelegate m_delegate;
    ThumbnailDelegate::Look m_look;
};
