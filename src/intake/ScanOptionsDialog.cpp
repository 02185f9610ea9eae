/*
 * Builds the scanner settings dialog as a scroll area holding one form page, which is rebuilt
 * whole from the stored option list each time setOptions brings new values. makeEditor makes each
 * control according to the option's type and constraint. Each control carries the option's name as
 * its object name, so editor can find it, and emits optionEdited with the option's index when the
 * user commits a change. A rebuild keeps the scroll position and, by object name, the focused
 * control, so an edit that brings a fresh list back from the scanner keeps the user's place.
 */
#include "intake/ScanOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The characters a choice list shows at least.
constexpr int kChoiceCharacters = 12;
// The dialog's default and smallest sizes.
constexpr QSize kDefaultSize(560, 560);
constexpr QSize kSmallestSize(360, 280);

// Unit::None gives an empty suffix, so a unitless number shows bare.
QString unitSuffix(ScanOption::Unit unit)
{
    switch (unit) {
    case ScanOption::Unit::Pixel: return QStringLiteral(" px");
    case ScanOption::Unit::Bit: return QStringLiteral(" bit");
    case ScanOption::Unit::Millimetre: return QStringLiteral(" mm");
    case ScanOption::Unit::Dpi: return QStringLiteral(" dpi");
    case ScanOption::Unit::Percent: return QStringLiteral(" %");
    case ScanOption::Unit::Microsecond: return QStringLiteral(" µs");
    case ScanOption::Unit::None: break;
    }
    return {};
}

// Int values lose any fraction through the qint64 cast, and the rest show two decimals to match
// the two decimals of the fixed-point spin box: 0.5 shows as "0.50".
QString numberText(double value, ScanOption::Type type)
{
    return type == ScanOption::Type::Int ? QString::number(qint64(value)) : QString::number(value, 'f', 2);
}

// A choice list as narrow as a short choice: a long one is cut in the box
// and shown whole in the open list.
QComboBox* choiceList()
{
    auto* list = new QComboBox;
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(kChoiceCharacters);
    // The closed box may cut a long text to about twelve characters, while the open list shows it
    // whole.
    list->view()->setTextElideMode(Qt::ElideNone);
    return list;
}

// Rounds first, then clamps into the int range, so a driver range ending at 1e12 gives INT_MAX;
// std::round takes 2.5 away from zero to 3.
int clampedInt(double value)
{
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

} // namespace

// Only the scroll area and the Close button are made here; the form page comes with the first
// setOptions.
ScanOptionsDialog::ScanOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scanner Settings"));
    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumSize(kSmallestSize);
    resize(kDefaultSize);
}

void ScanOptionsDialog::setOptions(const QString& source, const QList<ScanOption>& options)
{
    setWindowTitle(QStringLiteral("Scanner Settings - %1").arg(source));
    // The whole list is replaced and every control is made anew from it; no old control is reused.
    m_options = options;
    rebuild();
}

QWidget* ScanOptionsDialog::editor(const QString& name) const
{
    // Before the first setOptions the scroll area holds no page, so the result is nullptr.
    QWidget* page = m_scroll->widget();
    return page ? page->findChild<QWidget*>(name) : nullptr;
}

void ScanOptionsDialog::rebuild()
{
    // Read before the old page is taken away, so the new page can be scrolled back to the same
    // place.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // An unnamed focused widget gives an empty name, and then focus is not restored.
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();

    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // A control too wide beside its title goes under it: the settings never
    // need a scroll to the side.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (const ScanOption& option : m_options) {
        if (option.type == ScanOption::Type::Group) {
            // The title is HTML-escaped, so a title containing "<" shows as plain text inside the
            // bold heading.
            auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(option.title.toHtmlEscaped()), page);
            form->addRow(heading);
            continue;
        }
        // An option with neither a name nor a title has nothing to label its row with, so it gets
        // none.
        if (option.name.isEmpty() && option.title.isEmpty())
            continue;
        QWidget* editor = makeEditor(option);
        editor->setParent(page);
        editor->setObjectName(option.name);
        editor->setToolTip(option.description);
        // Buttons stay usable although they hold no value; canSet greys the rest when they are
        // inactive, unsettable, arrays or groups.
        editor->setEnabled(option.canSet() || option.type == ScanOption::Type::Button);
        // canSet does not cover buttons, so an inactive button is greyed here.
        if (!option.active)
            editor->setEnabled(false);
        const QString title = option.title.isEmpty() ? option.name : option.title;
        // Check boxes and buttons show their own title, so their rows get no label; other rows
        // show the title and a colon.
        form->addRow(option.type == ScanOption::Type::Button || option.type == ScanOption::Type::Bool
                         ? QString()
                         : title + QLatin1Char(':'),
                     editor);
    }
    // The old page goes later: this may run while one of its controls is
    // still sending its change.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(page);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // Focus goes to the new control of the option that had it, found by the same object name.
    if (QWidget* again = focused.isEmpty() ? nullptr : editor(focused))
        again->setFocus();
}

QWidget* ScanOptionsDialog::makeEditor(const ScanOption& option)
{
    // The slots capture the option's index, not the option itself, because m_options is replaced
    // on the next setOptions.
    const int index = option.index;
    const QString title = option.title.isEmpty() ? option.name : option.title;
    // Arrays get only a count and no way to edit: a 256-value gamma table shows "(256 values)".
    if (option.isArray()) {
        auto* label = new QLabel(QStringLiteral("(%1 values)").arg(option.valueCount));
        return label;
    }
    switch (option.type) {
    case ScanOption::Type::Bool: {
        auto* box = new QCheckBox(title);
        box->setChecked(option.value.toBool());
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) { emit optionEdited(index, on); });
        return box;
    }
    case ScanOption::Type::Button: {
        auto* button = new QPushButton(title);
        // A button sends an invalid QVariant, since pressing it carries no value.
        connect(button, &QPushButton::clicked, this, [this, index] { emit optionEdited(index, QVariant()); });
        return button;
    }
    case ScanOption::Type::String:
        if (option.constraint == ScanOption::Constraint::StringList) {
            auto* list = choiceList();
            list->addItems(option.strings);
            // If the current value is not among the strings, the box keeps the first entry that
            // addItems selected.
            list->setCurrentText(option.value.toString());
            // textActivated fires only on a user's pick, so filling in the box above emits
            // nothing.
            connect(list, &QComboBox::textActivated, this,
                    [this, index](const QString& text) { emit optionEdited(index, text); });
            return list;
        } else {
            auto* text = new QLineEdit(option.value.toString());
            // The text is sent when editing ends, not on each keystroke.
            connect(text, &QLineEdit::editingFinished, this,
                    [this, index, text] { emit optionEdited(index, text->text()); });
            return text;
        }
    // Whole and fixed-point numbers go on to the list or spin box below.
    case ScanOption::Type::Int:
    case ScanOption::Type::Fixed:
        break;
    case ScanOption::Type::Group:
        return new QLabel;
    }

    if (option.constraint == ScanOption::Constraint::WordList) {
        auto* list = choiceList();
        for (const double word : option.words)
            list->addItem(numberText(word, option.type) + unitSuffix(option.unit), word);
        // A value that is not in the list gives -1, leaving the box with no selection.
        list->setCurrentIndex(list->findData(option.value.toDouble()));
        connect(list, &QComboBox::activated, this,
                [this, index, list](int row) { emit optionEdited(index, list->itemData(row)); });
        return list;
    }
    const bool ranged = option.constraint == ScanOption::Constraint::Range;
    if (option.type == ScanOption::Type::Int) {
        auto* box = new QSpinBox;
        // With keyboard tracking off, a typed number is sent once when editing ends, so the
        // scanner is not set to 3, then 30, then 300 on the way.
        box->setKeyboardTracking(false);
        box->setRange(ranged ? clampedInt(option.minimum) : INT_MIN, ranged ? clampedInt(option.maximum) : INT_MAX);
        // A step below 1 cannot be taken by a whole-number box, so it falls back to 1, as does a
        // step of 0 (any value).
        box->setSingleStep(ranged && option.step >= 1.0 ? clampedInt(option.step) : 1);
        box->setSuffix(unitSuffix(option.unit));
        // The value is set before the connect, so filling it in emits nothing; setValue also keeps
        // it inside the range set above.
        box->setValue(clampedInt(option.value.toDouble()));
        connect(box, &QSpinBox::valueChanged, this, [this, index](int value) { emit optionEdited(index, value); });
        return box;
    }
    auto* box = new QDoubleSpinBox;
    box->setKeyboardTracking(false);
    box->setDecimals(2);
    // Without a driver range, the box allows -32768 to 32767.
    box->setRange(ranged ? option.minimum : -32768.0, ranged ? option.maximum : 32767.0);
    box->setSingleStep(ranged && option.step > 0.0 ? option.step : 1.0);
    box->setSuffix(unitSuffix(option.unit));
    box->setValue(option.value.toDouble());
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, index](double value) { emit optionEdited(index, value); });
    return box;
}
