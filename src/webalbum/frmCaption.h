#pragma once

#include <QDialog>

class ImageView;
class QPlainTextEdit;
class QPushButton;
struct AppState;

// The caption dialog ("Enter Picture Caption"): the title and caption of an
// album picture beside a preview of it. It reads CaptionTitle, CaptionText
// and CaptionPicture when it opens; OK writes the two texts back to
// CaptionTitle and CaptionText. The close box leaves them as they were.
class frmCaption : public QDialog {
    Q_OBJECT
public:
    explicit frmCaption(AppState& state, QWidget* parent = nullptr);

    void OkClicked();

    QPlainTextEdit* PictureTitle = nullptr;
    QPlainTextEdit* PictureCaption = nullptr;
    ImageView* THBImage1 = nullptr;
    QPushButton* OK = nullptr;

private:
    AppState& m_state;
};
