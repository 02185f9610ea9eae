/*
 * Builds a tool bar whose three checkable actions set bold, italic and underline, and whose three
 * plain actions set paragraph alignment, all acting on one QTextEdit held by reference. Each
 * character action merges a format carrying only its own property, so the selection's other
 * properties stay as they were. showFormat re-reads the format at the cursor whenever the edit
 * signals a change, keeping the check marks in step.
 */
#include "mail/FormattingBar.h"

#include <QTextEdit>

FormattingBar::FormattingBar(QTextEdit& edit, QWidget* parent) : QToolBar(parent), m_edit(edit)
{
    const auto charAction = [this](const QString& text, auto apply) {
        QAction* action = addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, apply](bool on) {
            QTextCharFormat format;
            apply(format, on);
            m_edit.mergeCurrentCharFormat(format);
        });
        return action;
    };
    m_bold = charAction(tr("Bold"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    m_italic = charAction(tr("Italic"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    m_underline = charAction(tr("Underline"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    addSeparator();
    const auto alignAction = [this](const QString& text, Qt::Alignment alignment) {
        connect(addAction(text), &QAction::triggered, this, [this, alignment] { m_edit.setAlignment(alignment); });
    };
    alignAction(tr("Left"), Qt::AlignLeft | Qt::AlignAbsolute);
    alignAction(tr("Centre"), Qt::AlignHCenter);
    alignAction(tr("Right"), Qt::AlignRight | Qt::AlignAbsolute);
    connect(&m_edit, &QTextEdit::currentCharFormatChanged, this, &FormattingBar::showFormat);
    // Sets the check marks once before any cursor change has been signalled.
    showFormat();
}

void FormattingBar::showFormat()
{
    const QTextCharFormat format = m_edit.currentCharFormat();
    // Weights heavier than Bold, such as Black, also show as checked.
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
}
