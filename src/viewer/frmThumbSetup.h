#pragma once

#include <QDialog>

class Messages;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

// "Thumbnail Setup": the thumbnail size and whether the size and caption
// lines show under each thumbnail. Reads the settings when it opens; OK
// stores them (a size that is not a whole number from 1 to 999 is refused
// with a message); Cancel and the close box store nothing.
class frmThumbSetup : public QDialog {
    Q_OBJECT
public:
    frmThumbSetup(SettingsStore& settings, Messages& messages, QWidget* parent = nullptr);

    QLineEdit* ThumbSize = nullptr;
    QCheckBox* ShowSize = nullptr;
    QCheckBox* ShowCaption = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void onOk();

    SettingsStore& m_settings;
    Messages& m_messages;
};
