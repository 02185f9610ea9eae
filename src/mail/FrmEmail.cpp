/*
 * Runs the mail window: builds its controls, fills them from the settings and the shared
 * application state, lets the user pick recipients, pictures and captions through child dialogs,
 * and sends the mail inline or with attachments. Every child dialog is run through m_run and hands
 * its result back through fields of the shared state (DialogResult, DialogText, EmailPickList),
 * which are cleared around each use. A send goes draftFor, then MailComposer, then deliver. While
 * deliver runs, m_sending blocks closing, the warning and further sends. m_opened, taken at the
 * end of load, is compared with the current composition to decide whether closing must ask.
 */
#include "mail/FrmEmail.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/MailServerSettings.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "mail/FormattingBar.h"
#include "mail/MailComposer.h"
#include "mail/MailDelivery.h"
#include "mail/MailHtml.h"
#include "mail/MailWindowRules.h"
#include "mail/frmAddresses.h"
#include "mail/frmInetWarn.h"
#include "mail/frmMailCap.h"
#include "picking/SelectFilesEM.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include "widgets/NamedWidgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates a QLineEdit owned by parent, so Qt deletes it with the parent, and sets its object name
// from the Latin-1 text.
QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The colours of the active window in every colour group, so that the
// progress stays readable while the window is disabled during a send.
QPalette sameInEveryGroup(QPalette palette)
{
    // Loops over every role up to NColorRoles, so roles the style never set are copied as well.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        const QBrush active = palette.brush(QPalette::Active, colourRole);
        palette.setBrush(QPalette::Inactive, colourRole, active);
        palette.setBrush(QPalette::Disabled, colourRole, active);
    }
    return palette;
}

} // namespace

FrmEmail::FrmEmail(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                   PasswordStore& passwords, QWidget* parent)
    : QDialog(parent), m_state(state), m_settings(settings), m_paths(paths), m_messages(messages),
      m_passwords(passwords), m_delivery(new MailDelivery(messages, this)),
      m_run([](QDialog& dialog) { dialog.exec(); }),
      m_chooseFont([](QFont& font, QWidget* owner) {
          // ok stays false when the dialog is cancelled; font is then left untouched and the
          // chooser returns false.
          bool ok = false;
          const QFont chosen = QFontDialog::getFont(&ok, font, owner);
          if (ok)
              font = chosen;
          return ok;
      })
{
    setWindowTitle(QStringLiteral("Lumivo Mail"));
    // The layout must exist before load, which fills txtFrom, PicsToSend, MailSubject and
    // MailText. The progress connection is made before any send, so the first report reaches the
    // label.
    buildLayout();
    connect(m_delivery, &MailDelivery::progress, this, &FrmEmail::showProgress);
    load();
}

FrmEmail::~FrmEmail() = default;

void FrmEmail::buildLayout()
{
    // Grid: sender, three recipient rows and subject in rows 0 to 4 of columns 0 and 1, then the
    // formatting bar and body. The picture list, its buttons and the preview fill column 2. The
    // send buttons and the progress share row 7.
    auto* layout = new QGridLayout(this);
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &FrmEmail::close);
    layout->setMenuBar(menus);

    layout->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    txtFrom = new QComboBox(this);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    txtFrom->setEditable(true);
    // NoInsert keeps a typed sender out of the list; the typed text is still read through
    // currentText.
    txtFrom->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(txtFrom, 0, 1);

    // Each row writes its button and field back through the reference parameters into the public
    // members. The field is copied into a local so the click lambda captures the pointer value,
    // not the reference parameter, which would dangle once recipientRow returns.
    const auto recipientRow = [this, layout](int row, const char* buttonName, const QString& caption,
                                             const char* fieldName, QPushButton*& buttonOut, QLineEdit*& fieldOut) {
        buttonOut = named<QPushButton>(this, buttonName, caption);
        fieldOut = lineEdit(this, fieldName);
        layout->addWidget(buttonOut, row, 0);
        layout->addWidget(fieldOut, row, 1);
        QLineEdit* field = fieldOut;
        connect(buttonOut, &QPushButton::clicked, this, [this, field] { recipientsClicked(field); });
    };
    recipientRow(1, "cmdTO", QStringLiteral("TO"), "txtTO", cmdTO, txtTO);
    recipientRow(2, "cmdCC", QStringLiteral("CC"), "txtCC", cmdCC, txtCC);
    recipientRow(3, "cmdBCC", QStringLiteral("BCC"), "txtBCC", cmdBCC, txtBCC);

    layout->addWidget(new QLabel(QStringLiteral("Subject"), this), 4, 0);
    MailSubject = lineEdit(this, "MailSubject");
    layout->addWidget(MailSubject, 4, 1);

    MailText = new QTextEdit(this);
    MailText->setObjectName(QStringLiteral("MailText"));
    MailText->setAcceptRichText(true);
    auto* bar = new FormattingBar(*MailText, this);
    bar->setObjectName(QStringLiteral("TXButtonBar1"));
    // The extra font button sits in the formatting bar but is handled here, because it goes
    // through m_chooseFont.
    QPushButton* formatFont = named<QPushButton>(this, "FormatFont", QStringLiteral("Additional Formating"));
    bar->addWidget(formatFont);
    connect(formatFont, &QPushButton::clicked, this, &FrmEmail::FormatFontClicked);
    layout->addWidget(bar, 5, 0, 1, 2);
    layout->addWidget(MailText, 6, 0, 1, 2);

    auto* right = new QVBoxLayout;
    PicsToSend = new QTreeWidget(this);
    PicsToSend->setObjectName(QStringLiteral("PicsToSend"));
    PicsToSend->setColumnCount(3);
    PicsToSend->setHeaderLabels({QStringLiteral("Attachments - Picture Name and Path"), QStringLiteral("Caption"), QString()});
    PicsToSend->setRootIsDecorated(false);
    // The caption's HTML is kept in a hidden third column so rows() can read it back with the
    // visible texts.
    PicsToSend->setColumnHidden(CaptionHtmlColumn, true);
    // The path takes what the caption leaves, and the list is never narrower
    // than both headings.
    QHeaderView* header = PicsToSend->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(PathColumn, QHeaderView::Stretch);
    // The caption column is at least 20 average character widths, e.g. 140 pixels with a 7-pixel
    // average, or its heading's width when that is wider.
    header->resizeSection(CaptionColumn, qMax(header->sectionSizeHint(CaptionColumn),
                                              PicsToSend->fontMetrics().averageCharWidth() * 20));
    // Path heading hint plus caption width, both frame sides and a vertical scroll bar, so both
    // headings still fit when the scroll bar shows.
    PicsToSend->setMinimumWidth(header->sectionSizeHint(PathColumn) + header->sectionSize(CaptionColumn)
                                + 2 * PicsToSend->frameWidth()
                                + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PicsToSend));
    right->addWidget(PicsToSend);
    auto* listButtons = new QHBoxLayout;
    QPushButton* add = named<QPushButton>(this, "Add", QStringLiteral("Add Others"));
    QPushButton* remove = named<QPushButton>(this, "RemovePic", QStringLiteral("Remove"));
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    right->addLayout(listButtons);
    THBImage1 = new ImageView(this);
    THBImage1->setObjectName(QStringLiteral("THBImage1"));
    THBImage1->setMinimumSize(280, 210);
    right->addWidget(THBImage1);
    layout->addLayout(right, 0, 2, 7, 1);

    auto* sends = new QHBoxLayout;
    SendMail = named<QPushButton>(this, "SendMail", QStringLiteral("Send as Attachments"));
    SendInLine = named<QPushButton>(this, "SendInLine", QStringLiteral("Send Pictures in Message"));
    sends->addWidget(SendMail);
    sends->addWidget(SendInLine);
    layout->addLayout(sends, 7, 0, 1, 2);
    auto* progress = new QVBoxLayout;
    Label4 = new QLabel(QLatin1String(MailWindowRules::kProgressCaption), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Auto-fill makes the palette's Window colour paint as the label background, which the cyan of
    // showSendStarting needs.
    Label4->setAutoFillBackground(true);
    // The uniform palette is kept so resetProgress can restore it after showSendStarting recolours
    // the label.
    m_progressPalette = sameInEveryGroup(Label4->palette());
    Label4->setPalette(m_progressPalette);
    SendProgress = new QProgressBar(this);
    SendProgress->setObjectName(QStringLiteral("SendProgress"));
    SendProgress->setPalette(sameInEveryGroup(SendProgress->palette()));
    SendProgress->setValue(0);
    progress->addWidget(Label4);
    progress->addWidget(SendProgress);
    layout->addLayout(progress, 7, 2);
    // Columns 1 and 2 share any extra width equally; the label column keeps its size hint.
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    resize(1000, 640);

    connect(add, &QPushButton::clicked, this, &FrmEmail::AddClicked);
    connect(remove, &QPushButton::clicked, this, &FrmEmail::RemovePicClicked);
    // The item signals also pass a column; the lambdas drop it because the handlers act on the
    // whole row.
    connect(PicsToSend, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
    connect(PicsToSend, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { rowDoubleClicked(item); });
    connect(SendMail, &QPushButton::clicked, this, &FrmEmail::SendMailClicked);
    connect(SendInLine, &QPushButton::clicked, this, &FrmEmail::SendInLineClicked);
}

// Must run after buildLayout. m_opened is taken last so the values loaded here count as unchanged.
void FrmEmail::load()
{
    const QString from = m_settings.text(QStringLiteral("EmailFrom"));
    const QString name = m_settings.text(QStringLiteral("EmailName"));
    const QString altFrom = m_settings.text(QStringLiteral("AltEmailFrom"));
    const QString altName = m_settings.text(QStringLiteral("AltEmailName"));
    const QString lastName = m_settings.text(QStringLiteral("LastNameUsed"));
    txtFrom->addItems(MailWindowRules::senderChoices(from, name, altFrom, altName));
    txtFrom->setCurrentIndex(0);
    // A stored last name replaces the text shown for index 0; it need not be one of the choices.
    if (!lastName.isEmpty())
        txtFrom->setEditText(lastName);

    // The caption arrays take the queue's bounds, keeping their contents.
    const qsizetype bounds = qMax<qsizetype>(1, m_state.EmailQueue.items().size());
    m_state.EmailCaptionText.resize(bounds);
    m_state.EmailCaptionHtml.resize(bounds);
    for (const MailPicture& picture : MailWindowRules::rowsFromQueue(m_state))
        addRow(picture);

    ResetImageView(*THBImage1, true);
    // Previews are switched on only here; the send handlers switch them off while a draft is
    // built.
    m_previewsEnabled = true;
    MailSubject->setText(m_state.EmailSubject);
    MailText->setPlainText(m_state.EmailBodyText);
    // Taken after the body is set, so opening and closing without a change asks nothing.
    m_opened = composition();
}

void FrmEmail::addRow(const MailPicture& picture)
{
    // Texts in Column order: path, caption text, caption HTML; the tree owns the new item.
    auto* item = new QTreeWidgetItem(PicsToSend, {picture.path, picture.captionText, picture.captionHtml});
    item->setToolTip(PathColumn, picture.path);
}

QList<MailPicture> FrmEmail::rows() const
{
    QList<MailPicture> list;
    for (int row = 0; row < PicsToSend->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = PicsToSend->topLevelItem(row);
        list << MailPicture{item->text(PathColumn), item->text(CaptionColumn), item->text(CaptionHtmlColumn)};
    }
    return list;
}

MailWindowRules::Composition FrmEmail::composition() const
{
    // The body goes in as HTML, so a change of formatting alone also counts as a change.
    return {txtFrom->currentText(), txtTO->text(), txtCC->text(), txtBCC->text(), MailSubject->text(),
            MailText->toHtml(), rows()};
}

void FrmEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only on the first show, and through a zero timer, so the warning opens after the window has
    // been shown.
    if (m_firstShow) {
        m_firstShow = false;
        QTimer::singleShot(0, this, &FrmEmail::windowActivated);
    }
}

void FrmEmail::closeEvent(QCloseEvent* event)
{
    if (m_sending) {
        // An ignored close event keeps the window open until deliver returns.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmEmail::reject()
{
    // Escape, the close box and Exit do nothing while a send runs, and ask
    // before a composed mail is thrown away.
    if (m_sending)
        return;
    // Asks only when something differs from the opening snapshot. No is the default, and any
    // answer but Yes keeps the window open.
    if (composition() != m_opened
        && m_messages.ask(QLatin1String(MailWindowRules::kCloseQuestion), Messages::Buttons::YesNoDefaultNo)
               != Messages::Answer::Yes)
        return;
    QDialog::reject();
}

void FrmEmail::windowActivated()
{
    if (m_warningShown || m_sending)
        return;
    // Held from here on, so that an activation met while events run does
    // not show a second warning.
    m_warningShown = true;
    // Pending events are handled before the warning opens; a nested windowActivated during them
    // stops at the guard above.
    QCoreApplication::processEvents();
    if (!m_settings.flag(QStringLiteral("DoNotShow"))) {
        frmInetWarn warning(m_settings, this);
        m_run(warning);
    }
    // Cleared once the warning has closed, so later activations show it again unless DoNotShow is
    // now set.
    m_warningShown = false;
}

void FrmEmail::runChild(QDialog& dialog)
{
    m_run(dialog);
    // Closing one of this window's dialogs makes it the active window again.
    windowActivated();
}

void FrmEmail::recipientsClicked(QLineEdit* field)
{
    // Cleared first so a stale value from an earlier dialog is never taken as this book's choice,
    // even when the book is not usable and never runs.
    m_state.DialogResult.clear();
    {
        frmAddresses book(m_state, m_paths.programFolder(), m_messages, this);
        if (book.isUsable())
            m_run(book);
    }
    const QString chosen = m_state.DialogResult;
    // Copied, then cleared, so the shared field is empty for the next dialog.
    m_state.DialogResult.clear();
    field->setText(MailWindowRules::appendRecipients(field->text(), chosen));
    windowActivated();
}

void FrmEmail::AddClicked()
{
    // Seeded with one empty entry: if the picker leaves the list as it is, the empty-first check
    // below ends the handler without adding rows.
    m_state.EmailPickList = QStringList{QString()};
    {
        SelectFilesEM picker(m_state, m_settings, m_paths, m_messages, this);
        runChild(picker);
    }
    if (m_state.EmailPickList.value(0).isEmpty())
        return;
    // Empty entries are skipped; paths already in the list are added again as new rows.
    for (const QString& path : std::as_const(m_state.EmailPickList)) {
        if (!path.isEmpty())
            addRow(MailPicture{path, {}, {}});
    }
}

void FrmEmail::RemovePicClicked()
{
    QTreeWidgetItem* item = PicsToSend->currentItem();
    // currentItem can stay set after the selection is cleared, so a row is removed only when it is
    // both current and selected; deleting the item takes it out of the tree.
    if (!item || !item->isSelected())
        return;
    delete item;
}

void FrmEmail::rowClicked(QTreeWidgetItem* item)
{
    // No preview while a send handler builds its draft.
    if (m_previewsEnabled && item)
        ShowPreview(item->text(PathColumn));
}

void FrmEmail::ShowPreview(const QString& path)
{
    THBImage1->setKeepAspect(true);
    // Emptied before reading, so a file that cannot be decoded leaves the view blank rather than
    // showing the last picture; auto-transform applies the image's stored orientation.
    THBImage1->setPicture(QImage());
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    THBImage1->setPicture(picture);
    THBImage1->ZoomFit();
}

void FrmEmail::rowDoubleClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // On accept, the visible caption is derived from DialogResult and the hidden HTML column takes
    // DialogText, as the editor left them.
    m_state.DialogResult = MailWindowRules::captionDocument(item->text(CaptionHtmlColumn));
    m_state.DialogText.clear();
    bool accepted = false;
    {
        frmMailCap editor(m_state, this);
        m_run(editor);
        // result() is read inside the scope, before the editor is destroyed.
        accepted = editor.result() == QDialog::Accepted;
    }
    // Cancel keeps the caption the row had.
    if (accepted) {
        item->setText(CaptionColumn, MailWindowRules::captionText(m_state.DialogResult));
        item->setText(CaptionHtmlColumn, m_state.DialogText);
    }
    // Both shared fields are cleared whatever the outcome, so the next dialog starts empty.
    m_state.DialogText.clear();
    m_state.DialogResult.clear();
    windowActivated();
}

void FrmEmail::FormatFontClicked()
{
    QFont font = MailText->currentCharFormat().font();
    if (!m_chooseFont(font, this))
        return;
    QTextCharFormat format;
    // setFont carries every font property, so the merge sets family, size, weight and style
    // together, while colours and other character properties stay.
    format.setFont(font);
    MailText->mergeCurrentCharFormat(format);
}

void FrmEmail::showProgress(qint64 sent, qint64 total)
{
    Label4->setText(QStringLiteral("Sending Email Now total Bytes in email - %1").arg(total));
    // QProgressBar takes int, so larger values are clamped: a 3 GB message gets the range 0 to
    // 2147483647, while the label still shows the true byte count.
    SendProgress->setRange(0, int(qMin<qint64>(total, std::numeric_limits<int>::max())));
    SendProgress->setValue(int(qMin<qint64>(sent, std::numeric_limits<int>::max())));
}

void FrmEmail::showSendStarting()
{
    // Works on a copy of the saved palette so resetProgress can restore the original. All three
    // groups get cyan, so the colour holds while the window is disabled.
    QPalette palette = m_progressPalette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(0, 255, 255));
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    Label4->setPalette(palette);
    Label4->setText(QStringLiteral("Starting to send Email!"));
}

void FrmEmail::resetProgress()
{
    Label4->setPalette(m_progressPalette);
    Label4->setText(QLatin1String(MailWindowRules::kProgressCaption));
    SendProgress->setRange(0, 100);
    SendProgress->setValue(0);
}

QString FrmEmail::logoPath() const
{
    const QString own = m_paths.programFile(QStringLiteral("lmv.jpg"));
    // Prefers lmv.jpg beside the program; otherwise it returns the data-folder path without
    // checking that file.
    return QFileInfo::exists(own) ? own : QDir(m_paths.dataFolder()).filePath(QStringLiteral("lmv.jpg"));
}

bool FrmEmail::draftFor(const QString& sender, const QString& bcc, MailDraft& draft)
{
    // The sender first: with "send it to me" it is also among the blind copies.
    QString problem = MailWindowRules::checkSender(sender);
    // checkRecipients runs only when the sender passes, so at most one warning is shown.
    if (problem.isEmpty())
        problem = MailWindowRules::checkRecipients(txtTO->text(), txtCC->text(), bcc);
    if (!problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return false;
    }
    // The draft is filled only after both checks pass; on failure it is left as the caller passed
    // it.
    draft.sender = sender;
    draft.to = txtTO->text();
    draft.cc = txtCC->text();
    draft.bcc = bcc;
    // The subject comes from the state, which each send handler sets through subjectFor just
    // before.
    draft.subject = m_state.EmailSubject;
    draft.plainBody = MailHtml::exportPlainText(*MailText->document());
    QString html = MailHtml::exportDocument(*MailText->document());
    MailHtml::CutHtmlBody(html);
    draft.bodyHtml = html;
    draft.pictures = rows();
    return true;
}

bool FrmEmail::deliver(const QString& server, const QByteArray& message, const MailDraft& draft)
{
    const MailServerSettings servers = MailServerSettings::load(m_settings);
    SmtpJob job;
    job.server = server;
    job.user = servers.smtpUser;
    // A password is read only when a user name is set. An empty password with no error text goes
    // on as empty; any reported error ends the send before anything is marked as sending.
    if (!job.user.isEmpty()) {
        QString error;
        job.password = MailServerSettings::password(m_passwords, &error);
        if (job.password.isEmpty() && !error.isEmpty()) {
            m_messages.show(QStringLiteral("The mail server password could not be read from the desktop's secret "
                                           "service: %1").arg(error), Messages::Icon::Warning);
            return false;
        }
    }
    job.mailFrom = MailWindowRules::envelopeSender(draft.sender);
    job.recipients = MailWindowRules::envelopeRecipients(draft.to, draft.cc, draft.bcc);
    job.message = message;
    job.certificateFile = m_settings.text(QStringLiteral("SmtpCertificate"));
    job.responseTimeoutSeconds = m_responseTimeout;
    // Checked after the job is filled but before m_sending is set, so a missing server only warns.
    if (job.server.trimmed().isEmpty()) {
        m_messages.show(QStringLiteral("No mail server is set. Please enter it under Setup > Configuration."),
                        Messages::Icon::Warning);
        return false;
    }

    // m_sending and the disabled window block further sends, closing and the warning while
    // delivery runs; both are undone once deliver returns, whatever its result.
    m_sending = true;
    setEnabled(false);
    // Shows 0 of the full message size until the first progress report arrives.
    showProgress(0, message.size());
    const bool sent = m_delivery->deliver(job);
    setEnabled(true);
    m_sending = false;
    return sent;
}

void FrmEmail::SendInLineClicked()
{
    if (m_sending)
        return;
    // The typed sender is remembered even when the send then fails.
    m_settings.setText(QStringLiteral("LastNameUsed"), txtFrom->currentText());
    const bool sendItToMe = m_settings.flag(QStringLiteral("SendItToMe"));
    // A send that does not complete leaves the window as before it.
    auto resetUnlessSent = qScopeGuard([this] { resetProgress(); });
    showSendStarting();
    m_state.EmailSubject = MailWindowRules::subjectFor(MailSubject->text());
    // Previews are off while the draft is built and come back on whatever draftFor returns.
    m_previewsEnabled = false;
    const MailServerSettings servers = MailServerSettings::load(m_settings);
    const QString sender = MailWindowRules::senderFor(txtFrom->currentText(), servers.defaultSender);

    MailDraft draft;
    const bool ready = draftFor(sender, MailWindowRules::blindCopiesFor(txtBCC->text(), sendItToMe, sender), draft);
    m_previewsEnabled = true;
    if (!ready)
        return;
    const MailComposer::Result mail =
        MailComposer(QDateTime::currentDateTime(), servers.productWebAddress).inlineMail(draft, logoPath());
    if (!mail.ok()) {
        m_messages.show(mail.error, Messages::Icon::Warning);
        return;
    }
    // The inline send picks its server from the typed sender and the server settings, while
    // SendMailClicked always uses attachSmtpServer.
    if (!deliver(MailWindowRules::inlineServerFor(txtFrom->currentText(), servers), mail.message, draft))
        return;

    // Only a delivered mail dismisses the guard; every earlier return resets the progress.
    resetUnlessSent.dismiss();
    // Only the inline send writes the subject as typed, the plain body and the captions back to
    // the state for the next opening.
    m_state.EmailSubject = MailSubject->text();
    m_state.EmailBodyText = MailText->toPlainText();
    MailWindowRules::storeCaptions(m_state, rows());
    accept();
}

void FrmEmail::SendMailClicked()
{
    if (m_sending)
        return;
    const bool sendItToMe = m_settings.flag(QStringLiteral("SendItToMe"));
    // Same sequence as the inline send, but it neither remembers the sender, shows the starting
    // colours nor stores captions.
    m_state.EmailSubject = MailWindowRules::subjectFor(MailSubject->text());
    m_previewsEnabled = false;
    const MailServerSettings servers = MailServerSettings::load(m_settings);
    const QString sender = MailWindowRules::senderFor(txtFrom->currentText(), servers.defaultSender);

    MailDraft draft;
    const bool ready = draftFor(sender, MailWindowRules::blindCopiesFor(txtBCC->text(), sendItToMe, sender), draft);
    m_previewsEnabled = true;
    if (!ready)
        return;
    const MailComposer::Result mail =
        MailComposer(QDateTime::currentDateTime(), servers.productWebAddress).attachmentMail(draft);
    if (!mail.ok()) {
        m_messages.show(mail.error, Messages::Icon::Warning);
        return;
    }
    if (!deliver(servers.attachSmtpServer, mail.message, draft)) {
        // Resets the label and bar that deliver's first progress report may have changed.
        resetProgress();
        return;
    }
    accept();
}
