/*
 * Wraps an open SANE device handle for reading its options with their current values, setting one
 * option, and scanning pages. options() turns each SANE option descriptor into a ScanOption
 * through describe(). setOption() packs a QVariant into the option's byte layout and reports
 * whether the options must be read again. scanPage() runs sane_start, sane_get_parameters and
 * sane_read for each frame, collects every frame in a growing buffer, hands it to
 * ScanImageBuilder, and leaves the scan open after a whole page so that a feeder can deliver the
 * next one; endScan() or the destructor ends it.
 */
#include "intake/SaneDevice.h"

#include "intake/ScanImageBuilder.h"
#include "intake/SaneStatus.h"

#include <sane/sane.h>


#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The class keeps the handle as void*; this gives back its SANE type.
SANE_Handle handleOf(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

// A null C string from the backend becomes a null QString; any other text is read as Latin-1.
QString latin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// A type outside the enum is treated as a group.
ScanOption::Type typeOf(SANE_Value_Type type)
{
    switch (type) {
    case SANE_TYPE_BOOL: return ScanOption::Type::Bool;
    case SANE_TYPE_INT: return ScanOption::Type::Int;
    case SANE_TYPE_FIXED: return ScanOption::Type::Fixed;
    case SANE_TYPE_STRING: return ScanOption::Type::String;
    case SANE_TYPE_BUTTON: return ScanOption::Type::Button;
    case SANE_TYPE_GROUP: return ScanOption::Type::Group;
    }
    return ScanOption::Type::Group;
}

// A unit outside the enum is treated as None.
ScanOption::Unit unitOf(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_NONE: return ScanOption::Unit::None;
    case SANE_UNIT_PIXEL: return ScanOption::Unit::Pixel;
    case SANE_UNIT_BIT: return ScanOption::Unit::Bit;
    case SANE_UNIT_MM: return ScanOption::Unit::Millimetre;
    case SANE_UNIT_DPI: return ScanOption::Unit::Dpi;
    case SANE_UNIT_PERCENT: return ScanOption::Unit::Percent;
    case SANE_UNIT_MICROSECOND: return ScanOption::Unit::Microsecond;
    }
    return ScanOption::Unit::None;
}

double numberOf(SANE_Word word, SANE_Value_Type type)
{
    // SANE_FIXED words are 16.16 fixed-point and are unfixed into doubles; other words are plain
    // integers.
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SANE_Word wordOf(double value, SANE_Value_Type type)
{
    // Integers are rounded and then clamped to the int range before the cast, because converting
    // an out-of-range double is undefined; e.g. 3.6 gives 4.
    if (type == SANE_TYPE_FIXED)
        return SANE_FIX(value);
    return SANE_Word(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

void describe(const SANE_Option_Descriptor& d, ScanOption& option)
{
    option.name = latin1(d.name);
    option.title = latin1(d.title);
    option.description = latin1(d.desc);
    option.type = typeOf(d.type);
    option.unit = unitOf(d.unit);
    if (d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED)
        option.valueCount = std::max<int>(1, d.size / int(sizeof(SANE_Word)));
    option.active = SANE_OPTION_IS_ACTIVE(d.cap);
    option.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    // readable follows the soft-detect capability, which SANE sets for options whose value
    // software can read.
    option.readable = (d.cap & SANE_CAP_SOFT_DETECT) != 0;
    option.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        // A missing constraint pointer leaves option.constraint as it was, instead of reading
        // through null.
        if (d.constraint.range) {
            option.constraint = ScanOption::Constraint::Range;
            option.minimum = numberOf(d.constraint.range->min, d.type);
            option.maximum = numberOf(d.constraint.range->max, d.type);
            option.step = numberOf(d.constraint.range->quant, d.type);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d.constraint.word_list) {
            option.constraint = ScanOption::Constraint::WordList;
            // The first word is the number of words that follow.
            for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
                option.words.append(numberOf(d.constraint.word_list[i], d.type));
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d.constraint.string_list) {
            option.constraint = ScanOption::Constraint::StringList;
            // The string list ends at a null pointer.
            for (const SANE_String_Const* s = d.constraint.string_list; *s; ++s)
                option.strings.append(latin1(*s));
        }
        break;
    case SANE_CONSTRAINT_NONE:
        break;
    }
}

ScanFrameFormat::Channels channelsOf(SANE_Frame frame)
{
    // Unknown frame formats are treated as gray.
    switch (frame) {
    case SANE_FRAME_GRAY: return ScanFrameFormat::Channels::Gray;
    case SANE_FRAME_RGB: return ScanFrameFormat::Channels::Rgb;
    case SANE_FRAME_RED: return ScanFrameFormat::Channels::Red;
    case SANE_FRAME_GREEN: return ScanFrameFormat::Channels::Green;
    case SANE_FRAME_BLUE: return ScanFrameFormat::Channels::Blue;
    }
    return ScanFrameFormat::Channels::Gray;
}

const char* const kNoMemoryText = "There is not enough memory for the scanned page. Nothing was scanned.";

QString failedText(SANE_Status status)
{
    return QStringLiteral("The scanner failed: %1. Nothing was scanned.").arg(saneStatusText(status));
}

// Room for the data still to come in a frame.
constexpr qsizetype kGrowStep = 4 * 1024 * 1024;
// The most bytes that a single sane_read is offered.
constexpr SANE_Int kMaxRead = 1024 * 1024;
// How often a non-blocking read looks for a cancel.
constexpr int kPollMs = 100;

// Switches the running frame to non-blocking reads when the scanner offers
// them with a descriptor to wait on; gives that descriptor, or -1 when the
// reads stay blocking.
int nonBlockingReads(SANE_Handle handle)
{
    // If the backend refuses non-blocking mode, the reads stay blocking and no descriptor is used.
    if (sane_set_io_mode(handle, SANE_TRUE) != SANE_STATUS_GOOD)
        return -1;
    SANE_Int fd = -1;
    if (sane_get_select_fd(handle, &fd) == SANE_STATUS_GOOD && fd >= 0)
        return fd;
    // Non-blocking reads without a descriptor would make the read loop spin on empty reads, so the
    // mode is set back to blocking.
    sane_set_io_mode(handle, SANE_FALSE);
    return -1;
}

// Waits until the descriptor has data or kPollMs have passed; false on a
// timeout, so that the caller can look for a cancel first.
bool waitForData(int fd)
{
    pollfd wanted{fd, POLLIN, 0};
    // A timeout gives false, as does a poll interrupted by a signal. Readiness, a hang-up or any
    // other poll error gives true, so that sane_read runs and reports what happened.
    const int ready = ::poll(&wanted, 1, kPollMs);
    // Errors and hang-ups are left to sane_read to report.
    return ready != 0 && !(ready < 0 && errno == EINTR);
}

} // namespace

// Takes over the handle: the destructor cancels any scan and closes the handle, so each handle
// must be wrapped only once.
SaneDevice::SaneDevice(void* handle, QString name) : m_handle(handle), m_name(std::move(name)) {}

SaneDevice::~SaneDevice()
{
    sane_cancel(handleOf(m_handle));
    sane_close(handleOf(m_handle));
}

QList<ScanOption> SaneDevice::options() const
{
    const SANE_Handle handle = handleOf(m_handle);
    SANE_Int count = 0;
    // Option 0's value is the number of options, itself included, so the real options run from 1
    // to count - 1. If that value cannot be read, the list is empty.
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        count = 0;
    QList<ScanOption> options;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        // A missing descriptor ends the list at that point.
        if (!d)
            break;
        ScanOption option;
        option.index = i;
        describe(*d, option);
        // Values are read only for active, readable, single-valued options that have storage;
        // buttons and groups have none.
        const bool single = !option.isArray() && d->size > 0;
        if (option.active && option.readable && single && d->type != SANE_TYPE_BUTTON
            && d->type != SANE_TYPE_GROUP) {
            // At least one word plus a zero byte, so a string that fills the whole option size
            // still ends in a zero.
            std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
            if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD) {
                SANE_Word word = 0;
                // The first word is copied out byte by byte, since the char buffer need not be
                // aligned for a SANE_Word.
                std::copy_n(buffer.data(), sizeof word, reinterpret_cast<char*>(&word));
                switch (d->type) {
                case SANE_TYPE_BOOL: option.value = word != SANE_FALSE; break;
                case SANE_TYPE_INT:
                case SANE_TYPE_FIXED: option.value = numberOf(word, d->type); break;
                case SANE_TYPE_STRING: option.value = latin1(buffer.data()); break;
                default: break;
                }
            }
        }
        options.append(option);
    }
    return options;
}

SaneDevice::SetResult SaneDevice::setOption(int index, const QVariant& value)
{
    const SANE_Handle handle = handleOf(m_handle);
    SetResult result;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, index);
    // An index without a descriptor is reported as no such setting.
    if (!d) {
        result.error = QStringLiteral("The scanner has no such setting.");
        return result;
    }
    std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
    void* data = buffer.data();
    SANE_Word word = 0;
    switch (d->type) {
    case SANE_TYPE_BOOL:
        word = value.toBool() ? SANE_TRUE : SANE_FALSE;
        break;
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        word = wordOf(value.toDouble(), d->type);
        break;
    case SANE_TYPE_STRING: {
        // The text, cut to the option's size with its closing zero.
        const QByteArray text = value.toString().toLatin1().left(std::max<SANE_Int>(d->size - 1, 0));
        // For an option size of 8, at most 7 characters are copied, and the zero-filled buffer
        // supplies the terminator.
        std::copy(text.begin(), text.end(), buffer.begin());
        break;
    }
    case SANE_TYPE_BUTTON:
        // A button carries no value; SANE is passed a null pointer to press it.
        data = nullptr;
        break;
    case SANE_TYPE_GROUP:
        result.error = QStringLiteral("The scanner has no such setting.");
        return result;
    }
    // Bool, int and fixed values go into the first word of the buffer; a button has no buffer.
    if (d->type != SANE_TYPE_STRING && data)
        std::copy_n(reinterpret_cast<const char*>(&word), sizeof word, buffer.data());

    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, data, &info);
    if (status != SANE_STATUS_GOOD) {
        result.error = QStringLiteral("The scanner refused the setting \"%1\": %2.")
                           .arg(latin1(d->title).isEmpty() ? latin1(d->name) : latin1(d->title),
                                saneStatusText(status));
        return result;
    }
    result.ok = true;
    // The caller is told to read the options again when the backend says that options or scan
    // parameters changed.
    result.reloadOptions = (info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS)) != 0;
    return result;
}

SaneDevice::Page SaneDevice::scanPage(const Progress& progress, const std::atomic<bool>& cancelRequested)
{
    const SANE_Handle handle = handleOf(m_handle);
    Page page;
    // A page that does not arrive whole ends the scan; a whole one leaves
    // it open for the feeder's next page.
    struct EndScanUnlessWhole {
        SANE_Handle handle;
        bool whole = false;
        // Runs on every return, so each early failure cancels the scan.
        ~EndScanUnlessWhole()
        {
            if (!whole)
                sane_cancel(handle);
        }
    } endScan{handle};

    const auto fail = [&](SANE_Status status) {
        // A cancel reported by SANE or requested by the user marks the page cancelled; any other
        // status becomes the error text.
        if (status == SANE_STATUS_CANCELLED || cancelRequested)
            page.cancelled = true;
        else
            page.error = failedText(status);
        return page;
    };

    ScanImageBuilder builder;
    int frame = 0;
    // -2 is never a computed percent (an unknown size gives -1), so the first value is always
    // reported.
    int lastPercent = -2;
    for (;;) {
        if (cancelRequested)
            return fail(SANE_STATUS_CANCELLED);
        SANE_Status status = sane_start(handle);
        // No documents on the first frame means the feeder is empty. The page still goes through
        // fail(), which also sets the error text unless a cancel was requested.
        page.noDocuments = status == SANE_STATUS_NO_DOCS && frame == 0;
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        SANE_Parameters parameters{};
        status = sane_get_parameters(handle, &parameters);
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        ScanFrameFormat format;
        format.channels = channelsOf(parameters.format);
        format.depth = parameters.depth;
        format.pixelsPerLine = parameters.pixels_per_line;
        format.bytesPerLine = parameters.bytes_per_line;
        format.lines = parameters.lines;
        format.lastFrame = parameters.last_frame != SANE_FALSE;
        // Red, green and blue arrive as three separate frames, so progress is spread over three;
        // gray and RGB come in one frame.
        const bool threePass = format.channels != ScanFrameFormat::Channels::Gray
                            && format.channels != ScanFrameFormat::Channels::Rgb;
        const int frames = threePass ? 3 : 1;
        const qint64 expected = format.frameBytes();

        // With a known size, the buffer holds exactly one frame. With an unknown size (expected
        // not positive), it starts at kGrowStep and grows as data arrives.
        ScanBuffer data(expected > 0 ? qsizetype(expected) : kGrowStep);
        if (data.isNull()) {
            page.error = QString::fromLatin1(kNoMemoryText);
            return page;
        }
        qsizetype filled = 0;
        const int fd = nonBlockingReads(handle);
        for (;;) {
            if (cancelRequested)
                return fail(SANE_STATUS_CANCELLED);
            // With a descriptor, waits at most kPollMs and then loops back, so a cancel is seen
            // even while the scanner sends nothing.
            if (fd >= 0 && !waitForData(fd))
                continue;
            // A full buffer grows by the larger of 4 MiB and half its size: 4 MiB becomes 8 MiB,
            // and 16 MiB becomes 24 MiB.
            if (filled == data.size() && !data.resize(std::max(data.size() + kGrowStep, data.size() / 2 * 3))) {
                page.error = QString::fromLatin1(kNoMemoryText);
                return page;
            }
            const SANE_Int room = SANE_Int(std::min<qsizetype>(data.size() - filled, kMaxRead));
            SANE_Int length = 0;
            status = sane_read(handle, data.data() + filled, room, &length);
            // EOF ends this frame, not the page.
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return fail(status);
            if (length == 0)
                continue;   // a non-blocking read found nothing yet
            filled += length;
            // The per-frame percent is capped at 100 and then averaged across frames; e.g. for a
            // three-pass scan with the second frame half read, (100 + 50) / 3 = 50. An unknown
            // size gives -1.
            const int percent = expected > 0
                ? int((frame * 100 + std::min<qint64>(100, filled * 100 / expected)) / frames)
                : -1;
            if (percent != lastPercent && progress) {
                lastPercent = percent;
                progress(percent);
            }
        }
        if (cancelRequested)
            return fail(SANE_STATUS_CANCELLED);
        // A frame shorter than announced is refused; the line count in the message is the filled
        // bytes divided by the bytes per line.
        if (expected > 0 && filled < expected) {
            page.error = QStringLiteral("The scanner ended the page after %1 of %2 lines. Nothing was scanned.")
                             .arg(filled / std::max(1, format.bytesPerLine))
                             .arg(format.lines);
            return page;
        }
        // Trims the buffer to the bytes actually read before the builder takes it over.
        data.resize(filled);
        QString error;
        if (!builder.addFrame(format, std::move(data), &error)) {
            page.error = error;
            return page;
        }
        // The backend flags the last frame; otherwise the loop calls sane_start again for the next
        // one.
        if (format.lastFrame)
            break;
        ++frame;
    }
    page.image = builder.image();
    // Marks the page as whole, so the guard leaves the scan open for a following page.
    endScan.whole = true;
    return page;
}

void SaneDevice::endScan()
{
    // Ends a scan that was left open after whole pages, e.g. when no more pages are wanted.
    sane_cancel(handleOf(m_handle));
}
