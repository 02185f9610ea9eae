#pragma once

#include "picking/PicturePicker.h"

class QRadioButton;
struct AppState;

// The picture picker ("Select Files"): builds the viewer's picture list. On
// OK the sorted list replaces PictureList and PictureCount, CurrentPicture
// goes to 0 and ListReady to false (so that the next Next shows the first
// picture), and the chosen slide-show time becomes SSTime and its setting.
// Cancel leaves all of them as they were.
class SelectFiles : public PicturePicker {
    Q_OBJECT
public:
    SelectFiles(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                QWidget* parent = nullptr);

    // The seconds the option buttons give, or the stored SSTime when none is chosen.
    int chosenSlideShowTime() const;

    QRadioButton* SSTime3 = nullptr;
    QRadioButton* SStime5 = nullptr;
    QRadioButton* SStime10 = nullptr;

protected:
    void commit(const QStringList& sortedPaths) override;

private:
    AppState& m_state;
    int m_storedSlideShowTime = 0;
};
