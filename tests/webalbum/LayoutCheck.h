/*
 * faults walks every visible button, label and line edit of a window, after letting pending events
 * run, and returns one readable line for each fault it finds; an empty list means none. describe
 * names the widget in each line by its object name, or its class name when it has none, followed
 * by its text. The checks read the layout as it stands, so the window should be shown and sized
 * before the call. A table view is checked separately for columns wider than its viewport.
 */
#pragma once

// Faults a user would see in a window as it is laid out now: a button or
// label cut by its parent's edge or covered by another widget, a text
// wider than its widget, table columns that do not fit.

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QStringList>
#include <QTableView>
#include <QWidget>

namespace LayoutCheck {

inline QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    // For example a QPushButton with no object name and the text OK is described as QPushButton
    // "OK".
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

inline QStringList faults(const QWidget* window)
{
    // Lets pending layout and resize events run so that sizes and visible regions are current.
    QApplication::processEvents();
    QStringList found;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden widgets and child windows such as dialogs are skipped, as they are not part of
        // this window as shown.
        if (!widget->isVisible() || widget->isWindow())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        if (!button && !label && !edit)
            continue;
        // Rounded corners of a style are no cut: compare the rectangles.
        if (widget->visibleRegion().boundingRect() != widget->rect()
            || widget->visibleRegion().rectCount() != 1) {
            // An empty region reports nothing; otherwise the line gives the visible bounding box
            // against the full size, for example shows 80x10 of 80x24 for a label whose lower part
            // is clipped.
            found << describe(widget) + QStringLiteral(" is cut or covered: shows %1 of %2")
                                            .arg(widget->visibleRegion().rectCount() == 0
                                                     ? QStringLiteral("nothing")
                                                     : QStringLiteral("%1x%2").arg(widget->visibleRegion().boundingRect().width())
                                                           .arg(widget->visibleRegion().boundingRect().height()),
                                                 QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height()));
        }
        if (button && button->width() < button->sizeHint().width())
            found << describe(widget) + QStringLiteral(" is narrower than its text");
        if (label) {
            // A wrapping label is cut when it is shorter than the height its text needs at its
            // current width; a single-line label is cut when it is narrower than its size hint.
            const bool cut = label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                               : label->width() < label->sizeHint().width();
            if (cut)
                found << describe(widget) + QStringLiteral(" cuts its text");
        }
        // A line edit is judged by its minimum size hint, as its text may scroll.
        if (edit && edit->width() < edit->minimumSizeHint().width())
            found << describe(widget) + QStringLiteral(" is too narrow");
    }
    // Buttons, labels and text boxes side by side: none covers another.
    QList<const QWidget*> leaves;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->isWindow()
            && (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)
                || qobject_cast<const QLineEdit*>(widget)))
            leaves.append(widget);
    }
    // Each unordered pair is checked once, k after i, so n widgets give n(n-1)/2 checks and each
    // overlap is reported once.
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        for (qsizetype k = i + 1; k < leaves.size(); ++k) {
            const QWidget* a = leaves.at(i);
            const QWidget* b = leaves.at(k);
            // Both rectangles are mapped into window coordinates, so widgets under different
            // parents are compared on one plane.
            const QRect overlap = QRect(a->mapTo(window, QPoint()), a->size())
                                      .intersected(QRect(b->mapTo(window, QPoint()), b->size()));
            if (!overlap.isEmpty()) {
                found << describe(a) + QStringLiteral(" and ") + describe(b)
                        + QStringLiteral(" overlap by %1 x %2 px").arg(overlap.width()).arg(overlap.height());
            }
        }
    }
    for (const QTableView* table : window->findChildren<QTableView*>()) {
        // The header's length is the sum of its column widths; when that exceeds the viewport, the
        // columns cannot all show at once.
        if (table->isVisible() && table->horizontalHeader()->length() > table->viewport()->width())
            found << describe(table) + QStringLiteral(": its columns are wider than the list");
    }
    return found;
}

} // namespace LayoutCheck
