#pragma once

#include <QObject>

#include <functional>

class ViewerContext;
class ViewerPaging;

// The main window's commands that open the picture picker: the Browse
// button and the File menu item "Select Pictures". Both run the picker
// (SelectFiles) and, when it was confirmed with a new list, show that list's
// first picture; Browse also saves it as the last pictures, reloads the
// folder settings and fills the thumbnail view. A cancelled picker changes
// nothing.
class ViewerOpeners : public QObject {
    Q_OBJECT
public:
    // Shows the picture picker modally; true when the user confirmed a new
    // picture list (it is then in the shared state).
    using PicturePickerRunner = std::function<bool()>;

    // Connects Browse and mnuSelectPictures.
    ViewerOpeners(ViewerContext& context, ViewerPaging& paging, QObject* parent = nullptr);

    void Browse();
    void SelectPictures();
    // Has the thumbnail view filled from the new picture list (by the
    // filler the window registers; nothing without one).

    // The real SelectFiles window by default; tests hand in their own.
    void setPicturePicker(PicturePickerRunner runner) { m_runPicker = std::move(runner); }

private:
    bool runPicker();

    ViewerContext& m_context;
    ViewerPaging& m_paging;
    PicturePickerRunner m_runPicker;
};
