#pragma once

#include "intake/ScanOption.h"

#include <QDialog>
#include <QList>
#include <QVariant>

class QFormLayout;
class QScrollArea;
class QWidget;

// The scanner's own settings, one control for each option the scanner
// describes: a check box, a number box, a choice list, a text box or a
// button, under the scanner's group headings. Options that do not apply now
// or cannot be changed are shown greyed. A change is passed on at once by
// optionEdited; the scanner's answer comes back through setOptions, which
// shows the options afresh (a change may switch others on or off).
class ScanOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanOptionsDialog(QWidget* parent = nullptr);

    void setOptions(const QString& source, const QList<ScanOption>& options);
    const QList<ScanOption>& options() const { return m_options; }
    // The control of the option of that name (its object name), or nullptr.
    QWidget* editor(const QString& name) const;

signals:
    void optionEdited(int index, const QVariant& value);

private:
    void rebuild();
    QWidget* makeEditor(const ScanOption& option);

    QList<ScanOption> m_options;
    QScrollArea* m_scroll = nullptr;
};
