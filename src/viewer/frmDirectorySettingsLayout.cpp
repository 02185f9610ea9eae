// The controls of the Configuration dialog and their layout.
#include "viewer/frmDirectorySettings.h"

#include "widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Shorthand for the named<QLineEdit> helper under the given parent; each name passed to it is the
// same text as the member the field is stored in.
QLineEdit* field(QWidget* parent, const char* name)
{
    return named<QLineEdit>(parent, name);
}

// A folder or file field with its Browse button on one line.
QHBoxLayout* withBrowse(QLineEdit* field, QPushButton* browse)
{
    // The field gets stretch 1 and the button none, so when the window widens only the field grows
    // and the button keeps its size.
    auto* line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(browse);
    return line;
}

// The sample photograph at one of the three sizes beside the size fields.
QLabel* sample(QWidget* parent, const char* name, const QSize& size)
{
    // The label is fixed to the given size and the resource picture is scaled to fill it exactly
    // with the aspect ratio ignored, so each of the three samples shows the same picture at a
    // different size.
    auto* label = named<QLabel>(parent, name);
    label->setFixedSize(size);
    label->setPixmap(QPixmap(QStringLiteral(":/lumivo/start.jpg"))
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return label;
}

} // namespace

// The grid puts folders and sizes in column 0 across rows 0 and 1, mail at row 0 column 1, the
// other options at row 1 column 1, and the mail server across both columns at row 2; the OK and
// Cancel row sits under the grid, pushed right by the stretch.
void frmDirectorySettings::build()
{
    OK = dialogButton(this, "OK", QStringLiteral("OK"));
    // As the default button OK is pressed by Enter in any field of the dialog.
    OK->setDefault(true);
    Cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(buildFoldersAndSizes(), 0, 0, 2, 1);
    grid->addWidget(buildMail(), 0, 1);
    grid->addWidget(buildOthers(), 1, 1);
    grid->addWidget(buildMailServer(), 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

QWidget* frmDirectorySettings::buildFoldersAndSizes()
{
    // A plain widget with zero margins, so the group boxes inside line up with the group boxes of
    // the neighbouring column.
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    PrintDirectory = field(box, "PrintDirectory");
    BrowsePrint = dialogButton(box, "BrowsePrint", QStringLiteral("Browse"));
    layout->addWidget(new QLabel(QStringLiteral("Print Directory"), box));
    layout->addLayout(withBrowse(PrintDirectory, BrowsePrint));

    auto* web = new QGroupBox(QStringLiteral("Web Directory"), box);
    WebDirectory = field(web, "WebDirectory");
    BrowseWeb = dialogButton(web, "BrowseWeb", QStringLiteral("Browse"));
    HR = field(web, "HR");
    MR = field(web, "MR");
    LR = field(web, "LR");
    JQ = field(web, "JQ");
    // Three digits at most.
    JQ->setMaxLength(3);
    // The pattern accepts empty text and up to three digits, including 0, so the range in the
    // "Quality 1-100" label is not enforced by this validator.
    JQ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), JQ));
    CopyOriganal = named<QCheckBox>(web, "CopyOriganal", QStringLiteral("Copy Origanal"));

    auto* sizes = new QGridLayout;
    // Each row ties a size field to its label and to a sample of fixed pixel size, all of them
    // roughly 4:3: 150x112, 100x75 and 50x38.
    const struct {
        const char* label;
        QLineEdit* edit;
        const char* sampleName;
        QSize sample;
    } rows[] = {{"Hi Res", HR, "HiSample", {150, 112}},
                {"Med Res", MR, "MedSample", {100, 75}},
                {"Low Res", LR, "LowSample", {50, 38}}};
    int row = 0;
    // Wide enough for six zeros in the group's font plus 12 pixels, and applied to all four number
    // fields, JQ included, so they line up in column 1.
    const int numberWidth = web->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12;
    for (QLineEdit* number : {HR, MR, LR, JQ})
        number->setMinimumWidth(numberWidth);
    // The loop fills rows 0 to 2, leaving row at 3, so the quality field goes to row 3 and the
    // CopyOriganal box spans all three columns at row 4.
    for (const auto& size : rows) {
        sizes->addWidget(new QLabel(QLatin1String(size.label), web), row, 0);
        sizes->addWidget(size.edit, row, 1);
        sizes->addWidget(sample(web, size.sampleName, size.sample), row, 2, Qt::AlignLeft);
        ++row;
    }
    sizes->addWidget(new QLabel(QStringLiteral("Quality 1-100"), web), row, 0);
    sizes->addWidget(JQ, row, 1);
    sizes->addWidget(CopyOriganal, row + 1, 0, 1, 3);

    // The web group's own layout stacks its label, the folder line with Browse, and the sizes
    // grid.
    auto* webLayout = new QVBoxLayout(web);
    webLayout->addWidget(new QLabel(QStringLiteral("Location to place web files"), web));
    webLayout->addLayout(withBrowse(WebDirectory, BrowseWeb));
    webLayout->addLayout(sizes);
    layout->addWidget(web);

    auto* editor = new QGroupBox(QStringLiteral("Editor"), box);
    ExternalEditor = field(editor, "ExternalEditor");
    BrowseEditor = dialogButton(editor, "BrowseEditor", QStringLiteral("Browse"));
    BrowseEditor->setToolTip(
        QStringLiteral("Browse and choose the executable that you want to edit your pictures with."));
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(new QLabel(QStringLiteral("Path and name of External Editor"), editor));
    editorLayout->addLayout(withBrowse(ExternalEditor, BrowseEditor));
    layout->addWidget(editor);
    // This box spans two grid rows, so it can be taller than its groups; the stretch keeps them at
    // the top.
    layout->addStretch();
    return box;
}

QWidget* frmDirectorySettings::buildMail()
{
    auto* box = new QGroupBox(QStringLiteral("Email"), this);
    EmailSize = field(box, "EmailSize");
    EmailSize->setToolTip(QStringLiteral("300 to 400 is a good value"));
    EmailFrom = field(box, "EmailFrom");
    EmailName = field(box, "EmailName");
    AltFromEmail = field(box, "AltFromEmail");
    AltFromName = field(box, "AltFromName");
    SendItToMe = named<QCheckBox>(box, "SendItToMe", QStringLiteral("Also Send to above Email Address"));
    SendZoomed = named<QCheckBox>(box, "SendZoomed", QStringLiteral("Use Zoomed Version"));

    // Room for an ordinary address.
    const int addressWidth =
        box->fontMetrics().horizontalAdvance(QStringLiteral("firstname.lastname@example.org")) + 16;
    // The two name fields get the address width too, so all four text fields of the form line up.
    for (QLineEdit* text : {EmailFrom, EmailName, AltFromEmail, AltFromName})
        text->setMinimumWidth(addressWidth);

    // Built with the box as parent, so the form becomes the group box's layout.
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Default Email Size"), EmailSize);
    form->addRow(QStringLiteral("Your Email addresses"), EmailFrom);
    form->addRow(QStringLiteral("Your Name"), EmailName);
    form->addRow(QStringLiteral("Alternate Email Address"), AltFromEmail);
    form->addRow(QStringLiteral("Name"), AltFromName);
    form->addRow(SendItToMe);
    form->addRow(SendZoomed);
    return box;
}

QWidget* frmDirectorySettings::buildOthers()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* dialogs = new QGroupBox(QStringLiteral("Dialog Defaults"), box);
    // The three radio buttons share the group box as parent, so Qt's automatic exclusivity lets
    // only one be checked at a time.
    Option1 = named<QRadioButton>(dialogs, "Option1", QStringLiteral("List"));
    Option2 = named<QRadioButton>(dialogs, "Option2", QStringLiteral("Details"));
    Option3 = named<QRadioButton>(dialogs, "Option3", QStringLiteral("Thumbnails"));
    auto* options = new QHBoxLayout(dialogs);
    for (QRadioButton* option : {Option1, Option2, Option3})
        options->addWidget(option);
    layout->addWidget(dialogs);

    auto* misc = new QGroupBox(QStringLiteral("Miscellaneous "), box);
    SaveZoomed = named<QCheckBox>(misc, "SaveZoomed", QStringLiteral("Use Zoomed Version when saving "));
    CleanUpEmail = named<QCheckBox>(misc, "CleanUpEmail", QStringLiteral("Delete Email Files when program Exits"));
    auto* switches = new QVBoxLayout(misc);
    switches->addWidget(SaveZoomed);
    switches->addWidget(CleanUpEmail);
    layout->addWidget(misc);
    layout->addStretch();
    return box;
}

QWidget* frmDirectorySettings::buildMailServer()
{
    auto* box = new QGroupBox(QStringLiteral("Mail Server"), this);
    SmtpServer = field(box, "SmtpServer");
    AttachSmtpServer = field(box, "AttachSmtpServer");
    HouseSender = field(box, "HouseSender");
    HouseSmtpServer = field(box, "HouseSmtpServer");
    SmtpUser = field(box, "SmtpUser");
    SmtpPassword = field(box, "SmtpPassword");
    // Password echo hides whatever is typed.
    SmtpPassword->setEchoMode(QLineEdit::Password);
    // Measured on the same text as kPasswordRemoved, the longer of the two placeholders, so a
    // change to that constant needs this literal changed with it.
    SmtpPassword->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("(will be removed)")) + 16);
    SmtpPassword->setToolTip(QStringLiteral("Kept by the desktop's secret service. Type a new password to "
                                            "replace the one kept; Remove forgets it."));
    RemovePassword = dialogButton(box, "RemovePassword", QStringLiteral("Remove"));
    PasswordNote = named<QLabel>(box, "PasswordNote");
    PasswordNote->setWordWrap(true);
    // Hidden from the start, so the note takes no room in the form until something makes it
    // visible.
    PasswordNote->setVisible(false);
    DefaultSender = field(box, "DefaultSender");
    ProductWebAddress = field(box, "ProductWebAddress");
    SmtpServer->setToolTip(QStringLiteral("Server of mail with the pictures inline, as host or host:port"));
    AttachSmtpServer->setToolTip(QStringLiteral("Server of mail with the pictures attached"));
    HouseSender->setToolTip(QStringLiteral("Senders that contain this address use the in-house server"));

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Mail Server"), SmtpServer);
    left->addRow(QStringLiteral("Attachment Mail Server"), AttachSmtpServer);
    left->addRow(QStringLiteral("In-house Sender"), HouseSender);
    left->addRow(QStringLiteral("In-house Mail Server"), HouseSmtpServer);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("User Name"), SmtpUser);
    // withBrowse is reused to put Remove beside the password field, with the same rule that only
    // the field stretches.
    right->addRow(QStringLiteral("Password"), withBrowse(SmtpPassword, RemovePassword));
    right->addRow(PasswordNote);
    right->addRow(QStringLiteral("Default Sender"), DefaultSender);
    right->addRow(QStringLiteral("Product Web Address"), ProductWebAddress);
    // Both form columns have stretch 1, so they share the width equally.
    auto* layout = new QHBoxLayout(box);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return box;
}
