#pragma once

#include <QToolBar>

class QTextEdit;

// The formatting tool bar of a rich-text field: bold, italic, underline and
// the paragraph alignment, acting on the field's selection.
class FormattingBar : public QToolBar {
    Q_OBJECT
public:
    explicit FormattingBar(QTextEdit& edit, QWidget* parent = nullptr);

private:
    void showFormat();

    QTextEdit& m_edit;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
};
