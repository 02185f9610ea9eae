/*
 * Builds and runs the about box. The constructor registers the resource file that holds the logo,
 * creates the controls in build, then fills the title from kProgramTitle and the version from
 * programVersion through versionText. The System Info button hands the work to SystemInfoTool: it
 * asks for the program to start and shows a message when none is named or the start fails. The box
 * reads the settings only through SystemInfoTool and stores nothing itself.
 */
#include "viewer/AboutBox.h"

#include "core/Messages.h"
#include "core/settings/SystemInfoTool.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVersionNumber>

frmAbout::frmAbout(const SettingsStore& settings, Messages& messages, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_messages(messages)
{
    // Registers the "about" resource file so that the logo path used in build can be loaded; this
    // has to happen before build.
    Q_INIT_RESOURCE(about);
    setObjectName(QStringLiteral("frmAbout"));
    // build creates lblVersion and lblTitle, so it has to run before their texts are set below.
    build();
    const QString title = QString::fromLatin1(kProgramTitle);
    setWindowTitle(QStringLiteral("About ") + title);
    lblVersion->setText(versionText(programVersion()));
    lblTitle->setText(title);
}

void frmAbout::build()
{
    picIcon = new QLabel(this);
    // The logo is scaled to fit 64 by 64 pixels while keeping its proportions.
    picIcon->setPixmap(QPixmap(QStringLiteral(":/lumivo/logo.png")).scaled(
        64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(this);
    QFont titleFont = lblTitle->font();
    // The title is drawn in bold at 1.8 times the label's default point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblDescription = new QLabel(
        QStringLiteral("A viewer for your digital photographs: page through them, zoom, turn and crop "
                       "them, and watch them as a slide show."),
        this);
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(
        QStringLiteral("Lumivo comes with no warranty. Keep copies of the pictures that matter to you."),
        this);
    lblDisclaimer->setWordWrap(true);

    // Both rules share the object name "Line1"; the first separates the title from the description
    // and the second sits above the buttons.
    for (QFrame*& line : Line1) {
        line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setAutoDefault(false);

    // Object names are set from this table after all the controls exist, since each entry reads a
    // pointer that build assigned above.
    const struct {
        QObject* control;
        const char* name;
    } names[] = {{picIcon, "picIcon"},         {lblTitle, "lblTitle"},           {lblVersion, "lblVersion"},
                 {lblDescription, "lblDescription"}, {lblDisclaimer, "lblDisclaimer"}, {cmdOK, "cmdOK"},
                 {cmdSysInfo, "cmdSysInfo"}};
    for (const auto& entry : names)
        entry.control->setObjectName(QString::fromLatin1(entry.name));

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(Line1[0]);
    texts->addWidget(lblDescription);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblDisclaimer, 1);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(cmdOK);
    buttonColumn->addWidget(cmdSysInfo);
    buttons->addLayout(buttonColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Line1[1]);
    layout->addLayout(buttons);
    // The width is fixed at 460 and the layout sets the height, so the wrapped texts decide how
    // tall the box is.
    setFixedWidth(460);

    // OK is the default button (Enter); Esc closes the box as a dialog does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Unlike OK, this button does not close the box.
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

// QVersionNumber reads only the leading numeric parts, and a missing part reads as 0: "3" gives
// "Version 3.0.0", and a string with no number gives "Version 0.0.0".
QString frmAbout::versionText(const QString& version)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    return QStringLiteral("Version %1.%2.%3")
        .arg(number.majorVersion())
        .arg(number.minorVersion())
        .arg(number.microVersion());
}

// The version macro, when the build defines it, must be a string literal for QStringLiteral to
// accept it; otherwise the version is "0.0.0".
QString frmAbout::programVersion()
{
#ifdef LUMIVO_VERSION
    return QStringLiteral(LUMIVO_VERSION);
#else
    return QStringLiteral("0.0.0");
#endif
}

bool frmAbout::GetKeyValue(const QString& keyPath, const QString& valueName, QString& value) const
{
    return SystemInfoTool::GetKeyValue(m_settings, keyPath, valueName, value);
}

void frmAbout::StartSysInfo()
{
    // An empty name means no program is recorded; the start is then skipped and the message is
    // shown.
    const QString program = SystemInfoTool::programToStart(m_settings);
    // Started beside the program, without a shell and without waiting.
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    // The message is also shown when startDetached returns false because the program could not be
    // started.
    m_messages.show(QString::fromLatin1(SystemInfoTool::kUnavailableMessage), Messages::Icon::None);
}
