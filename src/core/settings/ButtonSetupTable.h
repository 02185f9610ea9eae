#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// One user button as the setup grid shows it: the numbers as texts, so that
// what the user typed is written as it stands.
struct ButtonSetupRow {
    QString name;
    QString path;
    QString type;
    bool sendList = false;
    QString resolution;   // e-mail copy width; 0 or empty: the Default Email Size
    QString quality;      // JPEG quality 0 to 100, shown and kept for the user only

    bool operator==(const ButtonSetupRow&) const = default;
};

// Reading and rewriting section "Buttons" of LMV.INI for the setup dialog.
// The section is only ever written whole: deleted, then NumButtons, then for
// each button k = 1..n the keys ButtonNamek, ButtonPathk, ButtonTypek,
// SendListk ("1" or "0"), Resolutionk and Qualityk, in this order.
class ButtonSetupTable {
public:
    // The button types in the order of the grid's drop-down list.
    static QStringList typeTexts();

    // The buttons of the file, in bar order. Missing or unusable NumButtons:
    // none. SendList ticks only for "1"; an empty or unusable Resolution
    // reads as "0"; an empty or unusable Quality, or one above 100, as "100".
    static QList<ButtonSetupRow> read(const IniFile& ini);
    // Empty when every row has a name, a full folder path (an empty folder
    // only for "Email Hi-Res", which makes no file), a Resolution that is
    // empty or a whole number from 0 to 32767 and a Quality empty or one from
    // 0 to 100; else the message naming the first field that is not, with
    // its button.
    static QString check(const QList<ButtonSetupRow>& rows);
    // True for a folder the copies can be made in wherever the program was
    // started: one that starts at the root.
    static bool isFullPath(const QString& folder);
    // Rewrites the section whole, in one write of the file; false with the reason when the file cannot be
    // written.
    static bool write(IniFile& ini, const QList<ButtonSetupRow>& rows, QString& error);
};
