#pragma once

#include "intake/SaneSession.h"

#include <QDialog>
#include <QList>

class QListWidget;

// Lets the user pick one of the scanners found; the one in use is marked.
class ScanSourceDialog : public QDialog {
    Q_OBJECT
public:
    ScanSourceDialog(const QList<ScanSource>& sources, const QString& current, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The device name of the picked scanner; empty when none is picked.
    QString chosen() const;

private:
    QList<ScanSource> m_sources;
    QListWidget* m_list = nullptr;
};
