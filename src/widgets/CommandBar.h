#pragma once

#include "core/AppState.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppPaths;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The main window's command bar: one captioned page of items in a vertical,
// scrollable column. Each item shows a picture with its caption under it and
// a tool tip, and may show a second picture while the mouse is over it.
// Items are keyboard buttons: Tab reaches them (a mouse click does not give
// them the focus), Up/Down/Home/End move between them, Space or Return
// clicks the focused one.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    // The page header; an empty caption hides it (the bar before its page is set up).
    void setPageCaption(const QString& caption);
    QString pageCaption() const;

    // Removes every item.
    void clearItems();
    // Adds an item at the end of the page. An empty picture path means no
    // picture. Gives false when a picture file that was named could not be
    // loaded: without its picture the item still shows its caption; without
    // its mouse-over picture it keeps its picture when hovered.
    bool addItem(const QString& caption, const QString& picturePath, const QString& mouseOverPicturePath,
                 const QString& toolTip);
    int itemCount() const;

    QString itemCaption(int item) const;
    QString itemToolTip(int item) const;
    bool itemHasPicture(int item) const;
    QIcon itemPicture(int item) const;
    // The item's button, for focus handling and tests; nullptr outside the range.
    QToolButton* itemButton(int item) const;

    // Whether items show their tool tips (on by default).
    void setShowTips(bool show);
    bool showTips() const { return m_showTips; }

    void setIconSize(const QSize& size);
    QSize iconSize() const { return m_iconSize; }

signals:
    // A click on an item: the page (always 0, the bar has one page) and the
    // item's 0-based index on it.
    void itemClicked(int page, int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QToolButton> button;
        QString toolTip;
    };
    void focusItem(int item);
    int indexOf(const QObject* button) const;

    QLabel* m_header;
    QScrollArea* m_scroll;
    QVBoxLayout* m_itemsLayout;
    QList<Item> m_items;
    QSize m_iconSize{48, 48};
    bool m_showTips = true;
};

// Builds the bar's page from user buttons 1..n (element 0 of the list is
// unused): the caption "User Buttons" and one item per button with the
// picture and tool tip of its type, the picture taken from the program's
// images folder. Gives the picture files that could not be loaded, each once,
// so that the caller can report them together.
QStringList SetupCommandBar(CommandBar& bar, const QList<UserButton>& buttons, const AppPaths& paths);
