/*
 * The base dialog of the picture pickers. The constructor forces playlist expansion on the host's
 * panel settings and routes the panel's additions into a private PickListModel, then lays out the
 * panel, the list buttons, the list and the preview. Add and Add All only ask the panel, which
 * delivers files back through the addToList callback; the remove buttons work on the model
 * directly. OK stores the panel settings and refuses an empty list. Otherwise it sorts the paths
 * with PathOrder and passes them to the subclass's commit before accepting.
 */
#include "picking/PicturePicker.h"

#include "core/Messages.h"
#include "picking/PathOrder.h"
#include "picking/PickListModel.h"
#include "widgets/ImageView.h"
#include "widgets/NamedWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

PicturePicker::PicturePicker(const QString& caption, FileBrowserSettings hostSettings,
                             SettingsStore& settings, const AppPaths& paths, Messages& messages,
                             QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_messages(messages)
{
    setWindowTitle(caption);
    setModal(true);
    // The model is created before the panel, so it already exists when the panel that feeds it is
    // built.
    m_model = new PickListModel(this);
    hostSettings.expandPlayLists = true;
    // Each batch the panel reports is appended in one call, so a whole folder reaches the list
    // view as a single insert.
    hostSettings.addToList = [this](const QList<PickedFile>& files) { m_model->append(files); };
    m_panel = new FileBrowserPanel(settings, paths, std::move(hostSettings), this);
    buildLayout();

    connect(AddButton, &QPushButton::clicked, this, &PicturePicker::Add);
    connect(AddAllButton, &QPushButton::clicked, this, &PicturePicker::AddAll);
    connect(RemoveSelectedButton, &QPushButton::clicked, this, &PicturePicker::RemoveSelected);
    connect(RemoveAllButton, &QPushButton::clicked, this, &PicturePicker::RemoveAll);
    connect(OK, &QPushButton::clicked, this, &PicturePicker::OkClicked);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

PicturePicker::~PicturePicker() = default;

void PicturePicker::buildLayout()
{
    AddButton = dialogButton(this, "AddButton", QStringLiteral("Add >>>"));
    AddAllButton = dialogButton(this, "AddAllButton", QStringLiteral("Add All >>>"));
    RemoveAllButton = dialogButton(this, "RemoveAllButton", QStringLiteral("Remove All"));
    RemoveSelectedButton = dialogButton(this, "RemoveSelectedButton", QStringLiteral("Remove Selected"));
    OK = dialogButton(this, "OK", QStringLiteral("OK"));
    Cancel = dialogButton(this, "Cancel", QStringLiteral("Cancel"));

    List1 = new QListView(this);
    List1->setModel(m_model);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row height for all rows keeps lists of tens of thousands quick.
    List1->setUniformItemSizes(true);

    auto* left = new QVBoxLayout;
    left->addWidget(m_panel, 1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(OK);
    okRow->addWidget(Cancel);
    okRow->addStretch(2);
    left->addLayout(okRow);

    auto* listButtons = new QVBoxLayout;
    listButtons->addSpacing(30);
    for (QPushButton* listButton : {AddButton, AddAllButton, RemoveAllButton, RemoveSelectedButton})
        listButtons->addWidget(listButton);
    // Left empty here; subclasses fill it through hostColumn() once this constructor has finished,
    // as the slide-show time box does.
    m_hostColumn = new QVBoxLayout;
    listButtons->addLayout(m_hostColumn);
    listButtons->addStretch(1);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Selected Pictures"), this));
    listColumn->addWidget(List1, 1);

    auto* listRow = new QHBoxLayout;
    listRow->addLayout(listButtons);
    listRow->addLayout(listColumn, 1);

    // The preview of the selected file sits under the list buttons and the list.
    auto* right = new QVBoxLayout;
    right->addLayout(listRow, 3);
    // A panel built without a preview returns none, and the list then has the right column to
    // itself.
    if (ImageView* preview = m_panel->preview()) {
        preview->setMinimumSize(270, 210);
        right->addWidget(preview, 2);
    }

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    resize(1000, 640);
}

void PicturePicker::Add()
{
    m_panel->addSelected();
}

void PicturePicker::AddAll()
{
    m_panel->addAll();
}

void PicturePicker::RemoveSelected()
{
    // Only the entry with the focus goes, also when more are selected.
    const QModelIndex current = List1->currentIndex();
    if (!current.isValid())
        return;
    m_model->removeAt(current.row());
}

void PicturePicker::RemoveAll()
{
    m_model->clear();
}

void PicturePicker::OkClicked()
{
    // Stored before the empty check, so the settings are kept even when the list is refused and
    // the window stays open.
    m_panel->storeSettings();
    if (m_model->isEmpty()) {
        m_messages.show(QString::fromLatin1(kNothingPickedMessage), Messages::Icon::Warning);
        return;
    }
    // Commit gets a sorted copy while the model keeps the order in which the files were added; the
    // PathOrder uses the current locale.
    commit(PathOrder().sorted(m_model->paths()));
    accept();
}
