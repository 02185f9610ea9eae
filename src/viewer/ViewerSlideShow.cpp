#include "viewer/ViewerSlideShow.h"

#include "core/AppState.h"
#include "core/Messages.h"
#include "viewer/ViewerContext.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerPaging.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <climits>

namespace {

const QString kStopped = QStringLiteral("Stopped");
const QString kRunning = QStringLiteral("Running");

} // namespace

ViewerSlideShow::ViewerSlideShow(ViewerContext& context, ViewerPaging& paging, QObject* parent)
    : QObject(parent), m_context(context), m_paging(paging)
{
    const ViewerControls& ui = m_context.ui;
    connect(ui.RunSlideShow, &QPushButton::clicked, this, &ViewerSlideShow::RunSlideShowClick);
    connect(ui.Timer1, &QTimer::timeout, this, &ViewerSlideShow::tick);
}

int ViewerSlideShow::intervalFor(int ssTime)
{
    // A QTimer of 0 ms would fire without pause: a time of one second (or
    // less) shows no pictures by itself. Long times are not cut to the
    // 16-bit range the setting once had; only to what a timer holds.
    if (ssTime <= 1)
        return 0;
    const qint64 milliseconds = (qint64(ssTime) - 1) * 1000;
    return int(qMin<qint64>(milliseconds, INT_MAX));
}

void ViewerSlideShow::RunSlideShowClick()
{
    AppState& state = m_context.state;
    if (state.PictureCount == 0) {
        m_context.messages.show(QString::fromLatin1(kNoPicturesMessage));
        return;
    }
    if (state.SSTime == 0)
        state.SSTime = 3;

    QTimer& timer = *m_context.ui.Timer1;
    if (!m_running) {
        const int interval = intervalFor(state.SSTime);
        timer.setInterval(interval);
        if (interval > 0)
            timer.start();
        else
            timer.stop();
        setButton(true);
    } else {
        timer.stop();
        setButton(false);
    }
}

void ViewerSlideShow::setButton(bool running)
{
    m_running = running;
    QPushButton& button = *m_context.ui.RunSlideShow;
    button.setText(running ? kRunning : kStopped);
    // Native styles ignore palettes: the colour goes through a style sheet.
    button.setStyleSheet(running ? QStringLiteral("background-color: rgb(0, 255, 0);")
                                 : QStringLiteral("background-color: rgb(255, 0, 0);"));
}

void ViewerSlideShow::tick()
{
    // No paging under a modal window: it may be rebuilding the very list.
    if (QApplication::activeModalWidget())
        return;
    m_paging.Next();
}
