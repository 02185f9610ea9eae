#include "JpegDecoder.h"

#include "PictureMemory.h"

#include <turbojpeg.h>

namespace {

// QImage::Format_RGB32 holds 0xffRRGGBB words; libjpeg-turbo fills the X byte with 0xff.
constexpr int kRgb32PixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

QString lastError(tjhandle handle)
{
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

// libjpeg's warning for data that ends before the picture does; the rest of
// the picture would be grey, so such a file is reported instead of shown.
bool isTruncation(const QString& warning)
{
    return warning.contains(QLatin1String("Premature end"), Qt::CaseInsensitive);
}

} // namespace

JpegDecoder::JpegDecoder() : m_handle(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder()
{
    if (m_handle)
        tjDestroy(static_cast<tjhandle>(m_handle));
}

bool JpegDecoder::looksLikeJpeg(const uchar* data, qsizetype size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegDecoder::readHeader(const uchar* data, qsizetype size)
{
    m_size = QSize();
    auto* handle = static_cast<tjhandle>(m_handle);
    if (!handle) {
        m_error = QString::fromLocal8Bit(tjGetErrorStr2(nullptr));
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colorspace) != 0) {
        m_error = lastError(handle);
        return false;
    }
    m_data = data;
    m_dataSize = size;
    m_size = QSize(width, height);
    return true;
}

QSize JpegDecoder::scaledSize(const QSize& minimum) const
{
    if (!minimum.isValid() || m_size.isEmpty())
        return m_size;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = m_size;
    for (int i = 0; i < count; ++i) {
        const QSize candidate(TJSCALED(m_size.width(), factors[i]), TJSCALED(m_size.height(), factors[i]));
        if (candidate.width() >= minimum.width() && candidate.height() >= minimum.height()
            && qint64(candidate.width()) * candidate.height() < qint64(best.width()) * best.height())
            best = candidate;
    }
    return best;
}

JpegDecoder::Outcome JpegDecoder::decode(const QSize& scaledSize, QImage* picture)
{
    auto* handle = static_cast<tjhandle>(m_handle);
    if (!handle || !m_data || scaledSize.isEmpty()) {
        m_error = QStringLiteral("No JPEG header has been read");
        return Outcome::Refused;
    }
    QImage target = PictureMemory::allocate(scaledSize.width(), scaledSize.height(), QImage::Format_RGB32);
    if (target.isNull()) {
        m_error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                      .arg(scaledSize.width())
                      .arg(scaledSize.height());
        return Outcome::Failed;
    }
    const int status = tjDecompress2(handle, m_data, static_cast<unsigned long>(m_dataSize), target.bits(),
                                     scaledSize.width(), int(target.bytesPerLine()), scaledSize.height(),
                                     kRgb32PixelFormat, 0);
    if (status != 0) {
        m_error = lastError(handle);
        if (tjGetErrorCode(handle) == TJERR_FATAL)
            return Outcome::Refused;
        if (isTruncation(m_error))
            return Outcome::Failed;
        // Other warnings (stray bytes between markers and the like) leave a
        // complete picture, as other viewers show it too.
    }
    m_error.clear();
    *picture = std::move(target);
    return Outcome::Decoded;
}
