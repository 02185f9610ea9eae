/*
 * Shows a picture's title and caption for editing, taking the picture path, title and caption from
 * AppState and writing the title and caption back only when OK is pressed. Closing the dialog any
 * other way leaves AppState unchanged, so editCaption sees the old texts.
 */
#include "webalbum/frmCaption.h"

#include "core/AppState.h"
#include "core/pictures/ImageEdit.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

frmCaption::frmCaption(AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    setWindowTitle(QStringLiteral("Enter Picture Caption"));
    setModal(true);
    PictureTitle = new QPlainTextEdit(this);
    PictureCaption = new QPlainTextEdit(this);
    THBImage1 = new ImageView(this);
    THBImage1->setMinimumSize(205, 181);
    OK = new QPushButton(QStringLiteral("OK"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Picture Title"), this), 0, 0);
    grid->addWidget(PictureTitle, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Picture Caption"), this), 2, 0);
    grid->addWidget(PictureCaption, 3, 0);
    grid->addWidget(THBImage1, 0, 1, 4, 1);
    grid->addWidget(OK, 4, 0, 1, 2, Qt::AlignHCenter);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    resize(535, 256);

    // The view is reset before any picture is loaded into it.
    ResetImageView(*THBImage1, false);
    // An empty picture path skips the read and leaves the view empty.
    if (!m_state.CaptionPicture.isEmpty()) {
        // A picture that cannot be read leaves the view empty.
        QString error;
        const QImage picture = ImageEdit::readPicture(m_state.CaptionPicture, &error, QSize(1024, 1024));
        if (!picture.isNull()) {
            THBImage1->setPicture(picture);
            THBImage1->ZoomFit();
        }
    }
    PictureTitle->setPlainText(m_state.CaptionTitle);
    PictureCaption->setPlainText(m_state.CaptionText);
    connect(OK, &QPushButton::clicked, this, &frmCaption::OkClicked);
}

void frmCaption::OkClicked()
{
    // An emptied box writes an empty text, which editCaption treats as no change.
    m_state.CaptionTitle = PictureTitle->toPlainText();
    m_state.CaptionText = PictureCaption->toPlainText();
    accept();
}
