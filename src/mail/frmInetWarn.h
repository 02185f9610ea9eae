#pragma once

#include <QDialog>

class QCheckBox;
class SettingsStore;

// "Warning": be online before sending. Ticking the box and OK stores
// DoNotShow, after which the mail window no longer shows the warning.
class frmInetWarn : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kText =
        "  You must be connected to the internet before clicking send! Or the send of your email will fail!";

    explicit frmInetWarn(SettingsStore& settings, QWidget* parent = nullptr);

    void OkClicked();

    QCheckBox* DoNotShow = nullptr;

private:
    SettingsStore& m_settings;
};
