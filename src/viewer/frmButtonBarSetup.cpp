/*
 * Builds the Button Bar Setup dialog: a seven-column grid filled from ButtonSetupTable::read of
 * the INI file, with Add, Delete, OK and Cancel beneath it. Name, path, resolution and quality are
 * plain text items, Browse and Type are cell widgets, and Send List is a checkable item. rows()
 * reads all of them back in grid order. OK commits any open edit, runs ButtonSetupTable::check and
 * writes through ButtonSetupTable::write, and the dialog stays open with a warning when either
 * step fails. Browse runs the folder-picker opener and takes the folder it left in the shared
 * AppState.
 */
#include "viewer/frmButtonBarSetup.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "picking/SelectDir.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column titles and design widths in characters (0: the grid's default).
struct ColumnSpec {
    const char* title;
    double width;
};
// Indexed by Column, so the order here must follow the enum.
constexpr ColumnSpec kColumns[frmButtonBarSetup::ColumnCount] = {
    {"Button Name", 15.37}, {"Path", 37.6}, {"Browse", 5.12}, {"Type", 11.12},
    {"Send List", 5.75},    {"Resolution", 0}, {"Quality", 0},
};

QTableWidgetItem* textItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

QTableWidgetItem* tickItem(bool ticked)
{
    auto* item = new QTableWidgetItem;
    // Without ItemIsEditable the tick toggles, but the cell never opens a text editor.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString cellText(const QTableWidget& grid, int row, int column)
{
    // Cells that hold only a widget, or were never set, have no item and read as empty text.
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

frmButtonBarSetup::frmButtonBarSetup(const AppPaths& paths, SettingsStore& settings, AppState& state,
                                     Messages& messages, QWidget* parent)
    : QDialog(parent), m_ini(paths.iniFile()), m_state(state), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Button Bar Setup"));
    setModal(true);
    // Captures references, so paths, settings and state must outlive the dialog.
    m_openFolderPicker = [&paths, &settings, &state](QWidget* owner) {
        frmSelectDir picker(state, settings, paths, owner);
        picker.exec();
    };

    buildGrid();
    AddButton = new QPushButton(QStringLiteral("Add"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // Enter ends a cell edit; it does not close the window.
    for (QPushButton* button : {AddButton, DeleteButton, OK, Cancel})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BBSetup);
    layout->addLayout(buttons);
    resize(900, 360);

    for (const ButtonSetupRow& row : ButtonSetupTable::read(m_ini))
        appendRow(row);
    // Making the first name cell current gives Delete a row to act on without a click.
    if (BBSetup->rowCount() > 0)
        BBSetup->setCurrentCell(0, NameColumn);

    connect(AddButton, &QPushButton::clicked, this, &frmButtonBarSetup::addRow);
    connect(DeleteButton, &QPushButton::clicked, this, &frmButtonBarSetup::deleteRow);
    connect(OK, &QPushButton::clicked, this, &frmButtonBarSetup::onOk);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmButtonBarSetup::buildGrid()
{
    BBSetup = new QTableWidget(0, ColumnCount, this);
    BBSetup->setObjectName(QStringLiteral("BBSetup"));
    BBSetup->setSelectionMode(QAbstractItemView::SingleSelection);
    // Example: with an average character width of 7 pixels, Path's 37.6 gives int(263.2) + 14 =
    // 277 pixels, unless the header's size hint is larger. Widths of 0 skip setColumnWidth
    // entirely.
    const int charWidth = BBSetup->fontMetrics().averageCharWidth();
    for (int column = 0; column < ColumnCount; ++column) {
        BBSetup->setHorizontalHeaderItem(column, textItem(QLatin1String(kColumns[column].title)));
        // The design width, or more where the title needs it.
        if (kColumns[column].width > 0)
            BBSetup->setColumnWidth(column, std::max(int(kColumns[column].width * charWidth) + 2 * charWidth,
                                                     BBSetup->horizontalHeader()->sectionSizeHint(column)));
    }
}

void frmButtonBarSetup::appendRow(const ButtonSetupRow& row)
{
    const int r = BBSetup->rowCount();
    BBSetup->insertRow(r);
    BBSetup->setItem(r, NameColumn, textItem(row.name));
    BBSetup->setItem(r, PathColumn, textItem(row.path));
    auto* browse = new QPushButton(QStringLiteral("Path"), BBSetup);
    browse->setAutoDefault(false);
    BBSetup->setCellWidget(r, BrowseColumn, browse);
    // The row is looked up at the click: rows above may have been deleted.
    connect(browse, &QPushButton::clicked, this, [this, browse] {
        for (int i = 0; i < BBSetup->rowCount(); ++i) {
            if (BBSetup->cellWidget(i, BrowseColumn) == browse)
                browseRow(i);
        }
    });

    auto* type = new QComboBox(BBSetup);
    type->addItems(ButtonSetupTable::typeTexts());
    // A type text of the file that is none of the six is kept as it stands.
    if (!row.type.isEmpty() && type->findText(row.type, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        type->addItem(row.type);
    // An empty type leaves index -1, whose currentText is empty, so rows() writes an empty type
    // again.
    type->setCurrentIndex(row.type.isEmpty() ? -1 : type->findText(row.type, Qt::MatchFixedString
                                                                                 | Qt::MatchCaseSensitive));
    BBSetup->setCellWidget(r, TypeColumn, type);

    BBSetup->setItem(r, SendListColumn, tickItem(row.sendList));
    BBSetup->setItem(r, ResolutionColumn, textItem(row.resolution));
    BBSetup->setItem(r, QualityColumn, textItem(row.quality));
}

void frmButtonBarSetup::addRow()
{
    // The empty row gets blank text items, no type selected and an unticked Send List.
    appendRow(ButtonSetupRow{});
    // The new row's name is edited at once: what is typed next lands there,
    // and Enter ends that edit.
    const int row = BBSetup->rowCount() - 1;
    BBSetup->setCurrentCell(row, NameColumn);
    BBSetup->setFocus();
    BBSetup->editItem(BBSetup->item(row, NameColumn));
}

void frmButtonBarSetup::deleteRow()
{
    const int row = BBSetup->currentRow();
    // currentRow is -1 when nothing is current. Otherwise the current row is removed, whether or
    // not it is selected.
    if (BBSetup->rowCount() == 0 || row < 0)
        return;
    BBSetup->removeRow(row);
}

QList<ButtonSetupRow> frmButtonBarSetup::rows() const
{
    QList<ButtonSetupRow> rows;
    for (int r = 0; r < BBSetup->rowCount(); ++r) {
        ButtonSetupRow row;
        row.name = cellText(*BBSetup, r, NameColumn);
        row.path = cellText(*BBSetup, r, PathColumn);
        // A row with no combo box in Type reads as an empty type.
        if (const auto* type = qobject_cast<const QComboBox*>(BBSetup->cellWidget(r, TypeColumn)))
            row.type = type->currentText();
        const QTableWidgetItem* tick = BBSetup->item(r, SendListColumn);
        // A missing Send List item reads as unticked.
        row.sendList = tick && tick->checkState() == Qt::Checked;
        row.resolution = cellText(*BBSetup, r, ResolutionColumn);
        row.quality = cellText(*BBSetup, r, QualityColumn);
        rows.append(row);
    }
    return rows;
}

QPushButton* frmButtonBarSetup::browseButton(int row) const
{
    return qobject_cast<QPushButton*>(BBSetup->cellWidget(row, BrowseColumn));
}

void frmButtonBarSetup::browseRow(int row)
{
    // An out-of-range row or an emptied opener does nothing, and no picker opens.
    if (row < 0 || row >= BBSetup->rowCount() || !m_openFolderPicker)
        return;
    m_openFolderPicker(this);
    // A cancelled picker leaves the folder as it was.
    const QString folder = m_state.SelectedDirectory;
    if (folder.isEmpty())
        return;
    // A path cell without an item gets a new one, so rows() sees the folder.
    if (QTableWidgetItem* item = BBSetup->item(row, PathColumn))
        item->setText(folder);
    else
        BBSetup->setItem(row, PathColumn, textItem(folder));
}

void frmButtonBarSetup::onOk()
{
    // A cell still being edited counts with what was typed into it.
    const QModelIndex current = BBSetup->currentIndex();
    // Moving the current index away and back closes the open editor, which commits its text to the
    // item before rows() reads the grid.
    BBSetup->setCurrentIndex(QModelIndex());
    BBSetup->setCurrentIndex(current);
    const QList<ButtonSetupRow> grid = rows();
    // A non-empty text names the value that is refused. Nothing is written then, and the grid
    // keeps every edit.
    if (const QString problem = ButtonSetupTable::check(grid); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return;
    }
    QString error;
    // On a failed write the dialog stays open with the grid as it was, so the user can try OK
    // again or cancel.
    if (!ButtonSetupTable::write(m_ini, grid, error)) {
        m_messages.show(error, Messages::Icon::Warning);
        return;
    }
    accept();
}
