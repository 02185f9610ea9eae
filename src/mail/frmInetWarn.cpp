/*
 * Builds the warning dialog: a wrapped label with the warning text, the DoNotShow check box and an
 * OK button, stacked top to bottom. OK is the only path that writes the setting, and it writes it
 * before the dialog is accepted.
 */
#include "mail/frmInetWarn.h"

#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmInetWarn::frmInetWarn(SettingsStore& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Warning"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QLatin1String(kText), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    layout->addWidget(label);
    DoNotShow = new QCheckBox(QStringLiteral("Do not show this warning in the future."), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    layout->addWidget(DoNotShow);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    // As the default button, OK is also pressed by Enter, so Enter runs OkClicked and the ticked
    // box is stored too.
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &frmInetWarn::OkClicked);
}

void frmInetWarn::OkClicked()
{
    // An unticked box stores nothing, so a stored "1" stays.
    if (DoNotShow->isChecked()) {
        m_settings.setText(QStringLiteral("DoNotShow"), QStringLiteral("1"));
        // Synced right after the write, before accept closes the dialog, so the choice is not left
        // only in the store.
        m_settings.sync();
    }
    accept();
}
