#pragma once

#include <QDialog>

class Messages;
class QFrame;
class QLabel;
class QPushButton;
class SettingsStore;

// The about box: the program's logo, title, version and a line about what
// it does, with a button that starts the system-information program
// recorded in the settings. It keeps nothing and writes nothing.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kProgramTitle = "Lumivo";

    frmAbout(const SettingsStore& settings, Messages& messages, QWidget* parent = nullptr);

    // "Version " and the three parts of the version, each without leading
    // zeros: "3.00.111" gives "Version 3.0.111".
    static QString versionText(const QString& version);
    // The version of this build.
    static QString programVersion();

    // Starts the recorded system-information program, or says that none is
    // available. The box stays open either way.
    void StartSysInfo();
    // Reads one stored value of a key path (see SystemInfoTool::GetKeyValue).
    bool GetKeyValue(const QString& keyPath, const QString& valueName, QString& value) const;

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QFrame* Line1[2] = {nullptr, nullptr};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private:
    void build();

    const SettingsStore& m_settings;
    Messages& m_messages;
};
