#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// One option of a scanner as its driver describes it, with its value at the
// time it was read. Whole-number and fixed-point values are both held as
// doubles; a list of several values (a gamma table) is held as text only.
struct ScanOption {
    enum class Type { Bool, Int, Fixed, String, Button, Group };
    enum class Constraint { None, Range, WordList, StringList };
    enum class Unit { None, Pixel, Bit, Millimetre, Dpi, Percent, Microsecond };

    int index = 0;
    QString name;
    QString title;
    QString description;
    Type type = Type::Int;
    Unit unit = Unit::None;
    int valueCount = 1;       // values in the option (more than one: an array)
    bool active = true;       // the option applies in the current settings
    bool settable = true;     // the program may change it
    bool readable = true;     // its value can be read
    bool advanced = false;

    Constraint constraint = Constraint::None;
    double minimum = 0.0;     // Range
    double maximum = 0.0;
    double step = 0.0;        // 0: any value in the range
    QList<double> words;      // WordList
    QStringList strings;      // StringList

    // bool, double or QString; invalid when unreadable, a button, a group
    // or an array.
    QVariant value;

    bool isNumber() const { return type == Type::Int || type == Type::Fixed; }
    bool isArray() const { return valueCount > 1; }
    // Active, settable and holding a single value: the program may set it.
    bool canSet() const { return active && settable && !isArray() && type != Type::Group; }
};

Q_DECLARE_METATYPE(ScanOption)
Q_DECLARE_METATYPE(QList<ScanOption>)

// The option of that name in the list, or nullptr.
const ScanOption* findScanOption(const QList<ScanOption>& options, const QString& name);

// Whether the scanner's chosen source is a document feeder, which gives
// page after page until it runs empty (its name speaks of a feeder, an ADF
// or duplex); a flatbed gives one page a scan.
bool sourceFeedsPages(const QList<ScanOption>& options);

// Well-known option names shared by the scanner drivers.
namespace ScanOptionName {
inline constexpr const char* kResolution = "resolution";
inline constexpr const char* kBrightness = "brightness";
inline constexpr const char* kContrast = "contrast";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kSource = "source";
inline constexpr const char* kLeft = "tl-x";
inline constexpr const char* kTop = "tl-y";
inline constexpr const char* kRight = "br-x";
inline constexpr const char* kBottom = "br-y";
} // namespace ScanOptionName
