#pragma once

// Making a window's controls: each gets the object name its window and the
// tests find it by.

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <utility>

template <typename Widget, typename... Args>
Widget* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A dialog button that Enter in another control never presses.
inline QPushButton* dialogButton(QWidget* parent, const char* name, const QString& text)
{
    auto* created = named<QPushButton>(parent, name, text);
    created->setAutoDefault(false);
    return created;
}
