#include "viewer/ViewerThumbnails.h"

#include "core/AppState.h"
#include "core/settings/SettingsStore.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"
#include "widgets/ThumbnailView.h"

#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QColor kAllLoaded(0, 255, 0);

QFont makeFont(const QString& family, int points, bool bold, bool italic, bool underline)
{
    QFont font(family, points, bold ? QFont::Bold : QFont::Normal, italic);
    font.setUnderline(underline);
    return font;
}

} // namespace

ViewerThumbnails::ViewerThumbnails(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent), m_context(context), m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    m_tabBarPalette = ui.Tab1->tabBar()->palette();
    // Queued: the window switches the paging's view mode on the same
    // signal, and the jump to the selected picture must page in the new mode.
    connect(ui.Tab1, &QTabWidget::currentChanged, this, &ViewerThumbnails::tabChosen, Qt::QueuedConnection);
    connect(ui.THBImgThumb1, &ThumbnailView::thumbSelectionChanged, this,
            [this](const QString& name) { m_selectedName = name; });
    connect(ui.THBImgThumb1, &ThumbnailView::allThumbsLoaded, this, &ViewerThumbnails::showAllLoaded);
    m_context.onListReplaced = [this] { refillIfShown(); };
}

int ViewerThumbnails::thumbHeightFor(int width)
{
    // Six tenths is never exactly half-way between two whole numbers, so
    // rounding to the nearest needs no tie rule.
    return (width * 6 + 5) / 10;
}

QString ViewerThumbnails::FileNameOf(int index) const
{
    const QString entry = m_context.state.PictureList.value(index);
    const int cut = qMax(entry.lastIndexOf(QLatin1Char('/')), entry.lastIndexOf(QDir::separator()));
    return entry.mid(cut + 1);
}

void ViewerThumbnails::tabChosen(int tab)
{
    AppState& state = m_context.state;
    ThumbnailView& view = *m_context.ui.THBImgThumb1;
    // Thumbnails are made only while their tab is shown.
    if (tab == ThumbsTab)
        view.resumeLoading();
    else
        view.stopLoading();
    if (state.PictureCount < 1)
        return;
    if (tab == ThumbsTab) {
        // A list changed by a command that did not say so (a file moved by
        // a user button) is filled again too.
        if (!state.ThumbsFilled || view.thumbnails().files() != currentList())
            FillThumbnails();
        return;
    }
    if (tab != SingleImageTab)
        return;
    m_selectedName = view.SelectedThumbName();
    // No selection, or a name the list no longer has: the single view
    // keeps the picture it shows.
    if (m_selectedName.isEmpty())
        return;
    const int count = qMin(state.PictureCount, int(state.PictureList.size()));
    for (int i = 0; i < count; ++i) {
        if (FileNameOf(i) == m_selectedName) {
            m_context.ui.JumpTo->setText(QString::number(i + 1));
            m_paging.Next();
            return;
        }
    }
}

void ViewerThumbnails::FillThumbnails()
{
    AppState& state = m_context.state;
    const SettingsStore& settings = m_context.settings;
    ThumbnailView& view = *m_context.ui.THBImgThumb1;
    view.setVisible(true);

    // A missing, empty or unusable size gives the default.
    int size = settings.number(QStringLiteral("ThumbSize"));
    if (size <= 0)
        size = kDefaultThumbSize;

    // The view never uses the small pictures stored inside picture files:
    // they are often stale or turned the wrong way.
    view.setThumbCaptionFont(makeFont(QStringLiteral("Arial"), 20, true, false, true));
    view.setThumbNameFont(makeFont(QStringLiteral("Tahoma"), 12, false, true, false));
    view.setThumbSizeFont(makeFont(QStringLiteral("Courier New"), 14, true, false, false));
    view.setThumbShowCaption(settings.flag(QStringLiteral("ThumbShowCaption")));
    view.setThumbShowName(true);
    view.setThumbShowSize(settings.flag(QStringLiteral("ThumbShowSize")));
    view.setThumbWidth(size);
    view.setThumbHeight(thumbHeightFor(size));

    // The strip turns green again when this list is loaded.
    QTabBar& bar = *m_context.ui.Tab1->tabBar();
    bar.setPalette(m_tabBarPalette);
    bar.setAutoFillBackground(false);

    state.ThumbsFilled = true;
    view.FillFromStrings(currentList());
}

QStringList ViewerThumbnails::currentList() const
{
    const AppState& state = m_context.state;
    return state.PictureList.mid(0, qBound(0, state.PictureCount, int(state.PictureList.size())));
}

void ViewerThumbnails::listReplaced()
{
    m_context.listReplaced();
}

void ViewerThumbnails::refillIfShown()
{
    if (m_context.ui.Tab1->currentIndex() == ThumbsTab)
        FillThumbnails();
}

void ViewerThumbnails::showAllLoaded()
{
    QTabBar& bar = *m_context.ui.Tab1->tabBar();
    QPalette green = bar.palette();
    green.setColor(QPalette::Window, kAllLoaded);
    bar.setPalette(green);
    bar.setAutoFillBackground(true);
}
