#pragma once

#include <QObject>

class ViewerContext;
class ViewerPaging;

// The slide show of the main window: the RunSlideShow button starts and
// stops Timer1, whose every tick runs Next (which wraps to the first picture
// after the last, so the show runs until it is stopped). The button's
// caption is the state, "Stopped" or "Running", on red or green.
//
// While a modal window is open (a picker rebuilding the list, a message, a
// settings dialog) ticks are skipped; the show goes on when it closes.
class ViewerSlideShow : public QObject {
    Q_OBJECT
public:
    // Connects RunSlideShow and Timer1.
    ViewerSlideShow(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    // The interval between pictures for a slide-show time of ssTime seconds:
    // (ssTime - 1) seconds. 0 for ssTime 1 or less: then there are no ticks.
    static int intervalFor(int ssTime);

    // The button's click: starts or stops the show.
    void RunSlideShowClick();
    // One tick of Timer1: the next picture.
    void tick();

    bool isRunning() const { return m_running; }

private:
    void setButton(bool running);

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    bool m_running = false;
};
