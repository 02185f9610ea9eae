#pragma once

#include "picking/PicturePicker.h"

struct AppState;

// The mail picture picker ("Select Files to Email"): the picture picker
// without slide-show time, filling the mail pick list. On OK EmailPickList
// becomes the sorted paths; Cancel leaves it as the mail window set it. The
// viewer's picture list and slide-show time are never touched.
class SelectFilesEM : public PicturePicker {
    Q_OBJECT
public:
    SelectFilesEM(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
                  QWidget* parent = nullptr);

protected:
    void commit(const QStringList& sortedPaths) override;

private:
    AppState& m_state;
};
