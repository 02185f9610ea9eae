/*
 * Builds the Thumbnail Setup dialog in the constructor and fills it from ThumbSettingsForm::load.
 * On OK, onOk gathers the three fields into one value set, asks ThumbSettingsForm::check for a
 * problem text, and only when that text is empty stores the values under one SettingsStore::Batch
 * and accepts. Cancel rejects without storing anything.
 */
#include "viewer/frmThumbSetup.h"

#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ThumbSettingsForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmThumbSetup::frmThumbSetup(SettingsStore& settings, Messages& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Thumbnail Setup"));
    setModal(true);

    ThumbSize = new QLineEdit(this);
    ThumbSize->setObjectName(QStringLiteral("ThumbSize"));
    // Three digits at most.
    ThumbSize->setMaxLength(3);
    ThumbSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), ThumbSize));
    ShowSize = new QCheckBox(QStringLiteral("Show Size"), this);
    ShowSize->setObjectName(QStringLiteral("ShowSize"));
    ShowCaption = new QCheckBox(QStringLiteral("Show Caption"), this);
    ShowCaption->setObjectName(QStringLiteral("ShowCaption"));
    ShowCaption->setToolTip(QStringLiteral("This is usually the same as the name of the file but it is "
                                           "possible to change the caption."));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Thumbnail Size"), ThumbSize);
    form->addRow(ShowSize);
    form->addRow(ShowCaption);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Loaded only after every widget exists, and the size goes into the field as the text it is
    // stored as.
    const ThumbSettingsValues values = ThumbSettingsForm::load(m_settings);
    ShowSize->setChecked(values.showSize);
    ShowCaption->setChecked(values.showCaption);
    ThumbSize->setText(values.size);

    connect(OKButton, &QPushButton::clicked, this, &frmThumbSetup::onOk);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmThumbSetup::onOk()
{
    const ThumbSettingsValues values{ThumbSize->text(), ShowSize->isChecked(), ShowCaption->isChecked()};
    // A non-empty text from check means refusal: the message is shown, focus returns to the size
    // field, the dialog stays open and nothing is stored.
    if (const QString problem = ThumbSettingsForm::check(values); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        ThumbSize->setFocus();
        return;
    }
    // One write of the settings file for all the values.
    const SettingsStore::Batch batch(m_settings);
    ThumbSettingsForm::store(m_settings, values);
    accept();
}
