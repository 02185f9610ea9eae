#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class QPaintDevice;

// An in-memory picture with the operations the program performs on it:
// load and save picture files (JPEG with a quality), crop, turn, resize,
// grey and black-and-white, and drawing into a painter. Pictures are held
// upright, as their EXIF orientation says. Failed operations give false and
// leave a description in lastError(); the held picture is then unchanged.
class ImageEdit {
public:
    enum FileFormat { Jpeg = 4 };

    // True when the file is a picture this object reads itself.
    bool CanLoad(const QString& path) const;
    // The file becomes the held picture.
    bool LoadFromFile(const QString& path);
    // The same, reduced to fit into maxSize (keeping its aspect) when larger;
    // a JPEG is then decoded at a reduced size, which is much faster.
    bool LoadFromFile(const QString& path, const QSize& maxSize);
    // Reads a picture file, upright, as LoadFromFile() does, without an object:
    // for loaders on worker threads. Null picture and *error on failure.
    static QImage readPicture(const QString& path, QString* error, const QSize& maxSize = QSize());
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    bool isNull() const { return m_picture.isNull(); }

    // Writes the held picture as a new file of that name (a copy: a file or
    // symbolic link of the name is replaced, never written through) through
    // a temporary file that takes the name only when complete, with the
    // permission bits (by default those of a new file). Format 4 is JPEG at
    // JpegQuality().
    bool SaveToFile(const QString& path, int format = Jpeg, std::optional<unsigned> permissions = {});
    void setJpegQuality(int quality);
    int JpegQuality() const { return m_jpegQuality; }

    int Width() const { return m_picture.width(); }
    int Height() const { return m_picture.height(); }

    // Cuts the picture to the rectangle (right and bottom exclusive); the
    // rectangle is clipped to the picture. False for an empty result.
    bool Crop(int left, int top, int right, int bottom);
    // Scales the picture with good quality; with keepAspect, into width x height.
    void Resize(int width, int height, bool keepAspect = true);
    // 24 bits: the picture becomes 24-bit colour without alpha.
    void SetColorFormat(int bitsPerPixel = 24, int dither = 2, bool reduce = true);
    // A positive angle turns clockwise. Multiples of 90 degrees are exact
    // pixel transposes; other angles enlarge the canvas to hold the turned picture.
    void Rotate(double degrees);
    void GreyScale();
    void BlackAndWhite();

    // The three output settings (position, stretch mode, keep aspect) and the
    // save option; kept for the callers that set them.
    void setOutputSettings(int position, int stretchMode, bool keepAspect);
    void setSaveOption(int option) { m_saveOption = option; }

    // The largest rectangle of the picture's aspect that fits centred into the box.
    static QRect FitRectangle(const QRect& box, const QSize& picture, bool keepAspect = true,
                              int position = 4, int stretchMode = 3);
    // Twips (1/1440 inch) to pixels of the device.
    static QPoint TwipsToDevice(const QPaintDevice& device, const QPoint& twips);
    // Draws the source part of the picture into the destination rectangle.
    void DrawToDC(QPainter& painter, const QRect& destination, const QRect& source) const;

    const QString& lastError() const { return m_lastError; }

    // The picture without alpha: transparent parts become white.
    static QImage opaque(const QImage& picture);

private:
    QImage m_picture;
    int m_jpegQuality = 75;
    int m_saveOption = 0;
    int m_outputPosition = 4;
    int m_outputStretch = 3;
    bool m_outputKeepAspect = true;
    QString m_lastError;
};
