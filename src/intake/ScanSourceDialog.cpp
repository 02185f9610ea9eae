/*
 * Shows the found scanners as labels in the order given and preselects the one whose device name
 * equals current, or the first row when none does. The selected row is mapped back to a device
 * name.
 */
#include "intake/ScanSourceDialog.h"

#include "intake/ScanWindowRules.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

ScanSourceDialog::ScanSourceDialog(const QList<ScanSource>& sources, const QString& current, QWidget* parent)
    : QDialog(parent), m_sources(sources)
{
    setWindowTitle(QStringLiteral("Select Source"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("sources"));
    for (const ScanSource& source : sources)
        m_list->addItem(ScanWindowRules::sourceLabel(source));
    int row = 0;
    // When device names repeat, the last match wins.
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i].name == current)
            row = i;
    }
    m_list->setCurrentRow(row);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts like OK.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString ScanSourceDialog::chosen() const
{
    const int row = m_list->currentRow();
    // Rows line up with m_sources by position; an empty list has row -1 and gives an empty name.
    return row >= 0 && row < m_sources.size() ? m_sources[row].name : QString();
}
