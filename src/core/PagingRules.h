#pragma once

#include <QString>

#include <optional>

struct AppState;

// The index arithmetic of the main window's Next and Previous commands,
// free of widgets: given the shared picture-list state and the text of the
// jump box, it decides which entry to show next and what the jump box holds
// afterwards. The window applies the answer (applyPagingStep) and then loads
// and shows the picture.
//
// Rules:
// - ListReady false: the first-picture procedure (entry 0, ListReady set),
//   whatever the count or the jump box say; the jump box is left alone.
// - PictureCount 0 (with ListReady true): the no-pictures message
//   (kNoPicturesMessage); nothing changes.
// - Next, not at the last entry: an empty jump box steps by one; a number n
//   gives the entry n - 1 rounded to the nearest whole number, halves to the
//   even one (2.5 and 3.5 both give entry 2, picture 3), and empties the box;
//   a text that is no number keeps the entry (the picture is shown again)
//   and empties the box.
// - Next at the last entry: entry 0; the jump box is neither read nor emptied.
// - Previous mirrors Next: at entry 0 it wraps to the last entry.
//
// Robustness choices of this program:
// - A jump number outside 1..PictureCount is clamped into the list: 0 or
//   less shows picture 1, more than the count shows the last picture.
// - CurrentPicture is clamped before it is used: anything below -1 counts as
//   -1, anything beyond the list (a list that got shorter) as the last entry.
//   -1 is "before the first entry": Next shows entry 0 (or the jump target);
//   Previous wraps to the last entry like at entry 0.
// - Jump numbers are read the same under every number format: "2.5" and
//   "2,5" both mean two and a half; surrounding blanks are ignored.
namespace Paging {

enum class Direction { Next, Previous };

struct Step {
    enum class Kind {
        ShowFirst,   // the first-picture procedure: show entry 0, ListReady becomes true
        NoPictures,  // show kNoPicturesMessage, change nothing
        Show,        // show entry `index`
    };
    Kind kind = Kind::Show;
    int index = 0;        // the new CurrentPicture (ShowFirst: 0; NoPictures: unchanged)
    QString jumpText;     // the new text of the jump box

    bool showsNoPicturesMessage() const { return kind == Kind::NoPictures; }
    bool isFirstPicture() const { return kind == Kind::ShowFirst; }
};

// The step Next or Previous takes from `state` with `jumpText` in the jump box.
Step computeStep(const AppState& state, const QString& jumpText, Direction direction);
inline Step computeNext(const AppState& state, const QString& jumpText)
{
    return computeStep(state, jumpText, Direction::Next);
}
inline Step computePrevious(const AppState& state, const QString& jumpText)
{
    return computeStep(state, jumpText, Direction::Previous);
}

// Writes the step into the shared state: ShowFirst sets ListReady and
// CurrentPicture 0, Show sets CurrentPicture, NoPictures changes nothing.
void applyStep(AppState& state, const Step& step);

// The number in a jump box, read the same in every number format ("2.5",
// "2,5", " 3 "); nothing for an empty text or one that is not a number.
std::optional<double> parseJumpNumber(const QString& text);

// Index for a jump number in a list of `count` entries: number - 1 rounded
// half to even, clamped to 0..count-1. `count` must be at least 1.
int jumpIndex(double number, int count);

// The status-bar position text: the 1-based number, a backslash and the
// count, for example "3\12".
QString positionText(int index, int count);

} // namespace Paging
