/*
 * Runs a one-page command bar. A header label sits above a scroll area whose page is a column of
 * tool buttons that ends in a stretch. addItem inserts each button before that stretch and records
 * it in m_items together with its full tool tip, so showing tips and finding an item's index work
 * from that list rather than from the layout. Clicks and key presses reach the bar through the
 * button's clicked signal and through eventFilter; indexOf turns the sender into an index, and the
 * bar then emits itemClicked(0, index) or moves the focus. SetupCommandBar clears the page and
 * refills it from the user buttons, collecting the picture files that could not be loaded.
 */
#include "widgets/CommandBar.h"

#include "core/AppPaths.h"
#include "core/settings/ButtonBarConfig.h"

#include <QEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds every picture of the file (an icon file holds several sizes) to the
// icon in the given mode. Gives false when the file holds no readable picture.
bool addPictureFile(QIcon& icon, const QString& path, QIcon::Mode mode)
{
    QImageReader reader(path);
    // A reader that reports no count (zero or less) still gets one read, and a file that reports,
    // say, 40 pictures is read at most 16 times.
    const int count = qBound(1, reader.imageCount(), 16);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image), mode);
            any = true;
        }
        // A false result means the file has no further picture, so the loop stops before its count
        // runs out.
        if (!reader.jumpToNextImage())
            break;
    }
    // True as soon as any one read gave a picture, even when later reads in the same file failed.
    return any;
}

} // namespace

CommandBar::CommandBar(QWidget* parent)
    : QWidget(parent), m_header(new QLabel(this)), m_scroll(new QScrollArea(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The page header looks like a selected tab of the bar.
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::Highlight);
    m_header->setForegroundRole(QPalette::HighlightedText);
    m_header->setContentsMargins(6, 5, 6, 5);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->hide();
    layout->addWidget(m_header);

    auto* page = new QWidget;
    m_itemsLayout = new QVBoxLayout(page);
    m_itemsLayout->setContentsMargins(4, 6, 4, 6);
    m_itemsLayout->setSpacing(4);
    // The stretch stays the last entry of the column; addItem inserts in front of it, so the items
    // stay packed at the top of the page.
    m_itemsLayout->addStretch(1);

    m_scroll->setWidget(page);
    // The page follows the viewport's width, and with no horizontal scroll bar the Expanding
    // buttons fill the bar's width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);

    // The width is the icon width plus 48 pixels, so the default 48-pixel icons give 96;
    // setIconSize keeps to the same rule.
    setMinimumWidth(m_iconSize.width() + 48);
}

void CommandBar::setPageCaption(const QString& caption)
{
    m_header->setText(caption);
    m_header->setVisible(!caption.isEmpty());
}

QString CommandBar::pageCaption() const
{
    return m_header->text();
}

void CommandBar::clearItems()
{
    // m_items holds QPointers, so a button that was already deleted reads as null and is skipped.
    for (const Item& item : std::as_const(m_items)) {
        if (item.button) {
            // deleteLater only deletes once control is back in the event loop, so the button is
            // taken out of the layout and hidden right away.
            m_itemsLayout->removeWidget(item.button);
            item.button->hide();
            // The bar may be rebuilt from the click of one of its own items.
            item.button->deleteLater();
        }
    }
    // Once the list is empty, indexOf no longer finds the old buttons, so a late click or key
    // press on one of them emits nothing.
    m_items.clear();
}

bool CommandBar::addItem(const QString& caption, const QString& picturePath, const QString& mouseOverPicturePath,
                         const QString& toolTip)
{
    // An item with no picture named counts as loaded.
    bool loaded = true;
    QIcon icon;
    // The mouse-over picture is only added when the normal picture put something into the icon.
    // Its failure makes the result false, and the trailing "&& loaded" keeps an earlier failure.
    if (!picturePath.isEmpty())
        loaded = addPictureFile(icon, picturePath, QIcon::Normal);
    // Styles show the Active mode of an auto-raised button while the mouse is over it.
    if (!icon.isNull() && !mouseOverPicturePath.isEmpty())
        loaded = addPictureFile(icon, mouseOverPicturePath, QIcon::Active) && loaded;

    auto* button = new QToolButton;
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(m_iconSize);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Tab reaches the item; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A 48-pixel icon gives a minimum height of 56; an item without a picture has no minimum.
    button->setMinimumHeight(icon.isNull() ? 0 : m_iconSize.height() + 8);
    // The full tip stays in Item even while tips are off, so that setShowTips can put it back
    // later.
    button->setToolTip(m_showTips ? toolTip : QString());
    button->setAccessibleName(caption);
    button->setAccessibleDescription(toolTip);
    // The bar sees the FocusIn and KeyPress events of every one of its buttons in eventFilter.
    button->installEventFilter(this);
    // The index is looked up at each click rather than captured, so a button that clearItems
    // removed but has not yet deleted finds -1 and emits nothing.
    connect(button, &QToolButton::clicked, this, [this, button] {
        const int index = indexOf(button);
        if (index >= 0)
            emit itemClicked(0, index);
    });

    // count() - 1 is the position of the closing stretch.
    m_itemsLayout->insertWidget(m_itemsLayout->count() - 1, button);
    m_items.append(Item{button, toolTip});
    return loaded;
}

int CommandBar::itemCount() const
{
    return int(m_items.size());
}

QToolButton* CommandBar::itemButton(int item) const
{
    // Outside the range, or for a button that has been deleted, the result is nullptr.
    return item >= 0 && item < m_items.size() ? m_items.at(item).button.data() : nullptr;
}

QString CommandBar::itemCaption(int item) const
{
    const QToolButton* button = itemButton(item);
    return button ? button->text() : QString();
}

QString CommandBar::itemToolTip(int item) const
{
    // Taken from Item, so this is the full tip even while tips are hidden.
    return item >= 0 && item < m_items.size() ? m_items.at(item).toolTip : QString();
}

bool CommandBar::itemHasPicture(int item) const
{
    // False both when no picture was named and when every file that was named failed to load.
    return !itemPicture(item).isNull();
}

QIcon CommandBar::itemPicture(int item) const
{
    const QToolButton* button = itemButton(item);
    return button ? button->icon() : QIcon();
}

void CommandBar::setShowTips(bool show)
{
    m_showTips = show;
    // Items added later read m_showTips in addItem.
    for (const Item& item : std::as_const(m_items)) {
        if (item.button)
            item.button->setToolTip(show ? item.toolTip : QString());
    }
}

void CommandBar::setIconSize(const QSize& size)
{
    m_iconSize = size;
    setMinimumWidth(size.width() + 48);
    for (const Item& item : std::as_const(m_items)) {
        if (item.button) {
            item.button->setIconSize(size);
            // Same height rule as in addItem: the icon height plus 8, or 0 without a picture.
            item.button->setMinimumHeight(item.button->icon().isNull() ? 0 : size.height() + 8);
        }
    }
}

// A linear search by pointer; -1 for any object that is not one of the current items.
int CommandBar::indexOf(const QObject* button) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).button == button)
            return i;
    }
    return -1;
}

void CommandBar::focusItem(int item)
{
    // The target is clamped, so Down on the last of 5 items asks for index 5, which is clamped to
    // 4, and Up on the first item stays on it.
    if (QToolButton* button = itemButton(qBound(0, item, itemCount() - 1))) {
        button->setFocus(Qt::TabFocusReason);
        m_scroll->ensureWidgetVisible(button);
    }
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event)
{
    // Any tool button that gains the focus, by Tab or from focusItem, is scrolled into view. The
    // event is not consumed here and goes on below.
    if (event->type() == QEvent::FocusIn) {
        if (auto* button = qobject_cast<QToolButton*>(watched))
            m_scroll->ensureWidgetVisible(button);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Key presses are handled only for buttons that are still in the list.
    const int index = indexOf(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down: focusItem(index + 1); return true;
    case Qt::Key_Up: focusItem(index - 1); return true;
    case Qt::Key_Home: focusItem(0); return true;
    case Qt::Key_End: focusItem(itemCount() - 1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter click the button, so they go through the same clicked handler and
        // itemClicked as a mouse click. Other keys, Space among them, go on to the button itself.
        m_items.at(index).button->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

QStringList SetupCommandBar(CommandBar& bar, const QList<UserButton>& buttons, const AppPaths& paths)
{
    // Because clearItems only defers the deletion, this rebuild may run from inside an itemClicked
    // handler of this same bar.
    bar.setPageCaption(QLatin1String(ButtonBarConfig::kPageCaption));
    bar.clearItems();
    bar.setShowTips(true);
    QStringList unloadable;
    // k starts at 1 because element 0 of the list is not used.
    for (qsizetype k = 1; k < buttons.size(); ++k) {
        const UserButton& button = buttons.at(k);
        const QString picture = ButtonBarConfig::iconPath(paths, button);
        // The same picture serves with and without the mouse over the item.
        if (!bar.addItem(button.name, picture, picture, ButtonBarConfig::toolTip(button))
            && !unloadable.contains(picture)) {
            // The contains check runs only after addItem has failed, so every button still gets
            // its item, while a picture shared by several failing buttons is listed once.
            unloadable.append(picture);
        }
    }
    return unloadable;
}
