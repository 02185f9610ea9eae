// Draws the command-bar icons (data/images/*.ico): simple flat glyphs at 16,
// 32 and 48 pixels, each file holding the three sizes. The output is the
// same on every run, so the files can be rebuilt at any time:
//   make_icons <output folder>
// Build instructions are in CMakeLists.txt beside this file.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

// Every glyph is drawn in a 48 x 48 design space and scaled to the target size.
constexpr qreal kDesign = 48.0;

// The palette the glyphs and badges pick from. kSun also colours the printer's power light, and
// kInk outlines both the photo sheet and the printer paper.
const QColor kInk("#34495e");
const QColor kSky("#9ad0f5");
const QColor kHill("#4caf50");
const QColor kSun("#ffc107");
const QColor kArrow("#f57c00");
const QColor kArrowEdge("#b45300");
const QColor kGlobe("#1e88e5");
const QColor kGlobeEdge("#0d47a1");
const QColor kPaper("#fff8e1");
const QColor kEnvelopeEdge("#8d6e63");
const QColor kPrinter("#607d8b");
const QColor kPrinterEdge("#37474f");
const QColor kMailBadge("#e53935");
const QColor kListBadge("#2e7d32");

// Round joins and caps make thick edges meet in rounded corners instead of sharp points, for
// example at the arrow tip.
QPen pen(const QColor& color, qreal width)
{
    QPen p(color, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A photograph: white sheet, sky, a hill and the sun.
void drawPhoto(QPainter& p, const QRectF& r)
{
    p.setPen(pen(kInk, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    // The picture area sits 3.5 design units inside the sheet on every side, which leaves a white
    // border around the sky.
    const QRectF inner = r.adjusted(3.5, 3.5, -3.5, -3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kSky);
    p.drawRect(inner);
    // The hill starts at the lower left and rises up the left edge to 35% of the height. It curves
    // toward a control point at 45% of the width near the top, lands 30% above the bottom on the
    // right, and closes along the bottom. For kHiResPhoto the inner area is (5.5, 8.5, 33 x 23),
    // so the left edge point is at y 31.5 - 8.05 = 23.45.
    QPainterPath hill;
    hill.moveTo(inner.left(), inner.bottom());
    hill.lineTo(inner.left(), inner.bottom() - inner.height() * 0.35);
    hill.quadTo(inner.left() + inner.width() * 0.45, inner.top() + inner.height() * 0.2,
                inner.right(), inner.bottom() - inner.height() * 0.3);
    hill.lineTo(inner.right(), inner.bottom());
    hill.closeSubpath();
    p.setBrush(kHill);
    p.drawPath(hill);
    p.setBrush(kSun);
    // The sun's radius is 22% of the inner height, and its centre sits 1.5 radii from the right
    // and 1.4 radii below the top. For a 23-unit inner height that is a radius of about 5.06.
    const qreal sun = inner.height() * 0.22;
    p.drawEllipse(QPointF(inner.right() - sun * 1.5, inner.top() + sun * 1.4), sun, sun);
}

// A thick arrow pointing right, its tip at (tipX, y).
void drawArrow(QPainter& p, qreal fromX, qreal tipX, qreal y)
{
    // Half the shaft thickness, half the head height and the head length, in design units. The
    // polygon runs along the shaft's top, out to the head, round the tip and back along the
    // bottom. For kMove (12 to 46 at y 11) the head starts at x 35 and spans y 1 to 21.
    const qreal shaft = 4.5, head = 10, headLength = 11;
    QPolygonF arrow;
    arrow << QPointF(fromX, y - shaft) << QPointF(tipX - headLength, y - shaft)
          << QPointF(tipX - headLength, y - head) << QPointF(tipX, y)
          << QPointF(tipX - headLength, y + head) << QPointF(tipX - headLength, y + shaft)
          << QPointF(fromX, y + shaft);
    p.setPen(pen(kArrowEdge, 2));
    p.setBrush(kArrow);
    p.drawPolygon(arrow);
}

// A closed envelope.
void drawEnvelope(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge, qreal width)
{
    p.setPen(pen(edge, width));
    p.setBrush(fill);
    // The corner radius equals the line width. The width also insets the flap's ends, so they
    // start inside the rounded edge.
    p.drawRoundedRect(r, width, width);
    QPolygonF flap;
    // The flap is an open line from just inside the top left, down to the middle at 58% of the
    // height, and up to just inside the top right.
    flap << r.topLeft() + QPointF(width, width)
         << QPointF(r.center().x(), r.top() + r.height() * 0.58)
         << r.topRight() + QPointF(-width, width);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(flap);
}

// A globe with two meridians and two parallels.
void drawGlobe(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(pen(kGlobeEdge, 2.5));
    p.setBrush(kGlobe);
    p.drawEllipse(c, radius, radius);
    p.setPen(pen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The meridian ellipse is 45% as wide as the globe. Like the lines below, it stops 1.5 units
    // short of the radius so it stays inside the outline stroke.
    p.drawEllipse(c, radius * 0.45, radius - 1.5);
    p.drawLine(QPointF(c.x(), c.y() - radius + 1.5), QPointF(c.x(), c.y() + radius - 1.5));
    p.drawLine(QPointF(c.x() - radius + 1.5, c.y()), QPointF(c.x() + radius - 1.5, c.y()));
    // The parallels lie half a radius above and below the centre. 0.86 is about the square root of
    // 1 - 0.25, so their ends land on the circle.
    const qreal dy = radius * 0.5, dx = radius * 0.86;
    p.drawLine(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() - dy));
    p.drawLine(QPointF(c.x() - dx, c.y() + dy), QPointF(c.x() + dx, c.y() + dy));
}

// A printer with a sheet coming out of it.
void drawPrinter(QPainter& p)
{
    // Drawn straight in design coordinates, and the order matters. The waiting paper comes first
    // so the body covers its lower part. The printed sheet (y 29 to 44) comes last so it lies over
    // the slot and the body, and looks as if it comes out.
    p.setPen(pen(kInk, 2.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 4, 22, 14));    // paper waiting at the back
    p.setPen(pen(kPrinterEdge, 2.5));
    p.setBrush(kPrinter);
    p.drawRoundedRect(QRectF(4, 16, 40, 18), 3, 3);
    p.setBrush(kPrinterEdge);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(11, 27, 26, 3));    // paper slot
    p.setBrush(kSun);
    p.drawEllipse(QPointF(38, 21.5), 2, 2);  // power light
    p.setPen(pen(kInk, 2.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 29, 22, 15));   // printed sheet
    p.setPen(pen(kInk, 1.8));
    for (qreal y : {34.0, 38.0})
        p.drawLine(QPointF(17, y), QPointF(31, y));
}

// The badge drawn over a glyph; None leaves the glyph bare.
enum class Badge { None, Mail, List };

// A round badge at the lower right: an envelope (goes to the e-mail queue)
// or a list (goes to a queue list).
void drawBadge(QPainter& p, Badge badge)
{
    if (badge == Badge::None)
        return;
    // The centre and radius place the badge in the lower-right corner of the 48-unit square. The
    // white outline sets it apart from the glyph beneath.
    const QPointF c(36.5, 36.5);
    const qreal radius = 11;
    p.setPen(pen(Qt::white, 2.5));
    p.setBrush(badge == Badge::Mail ? kMailBadge : kListBadge);
    p.drawEllipse(c, radius, radius);
    if (badge == Badge::Mail) {
        // A white envelope, 13 x 9 units, centred on the badge, with edges in the badge colour.
        drawEnvelope(p, QRectF(c.x() - 6.5, c.y() - 4.5, 13, 9), Qt::white, kMailBadge, 1.6);
        return;
    }
    p.setPen(pen(Qt::white, 2.2));
    // Three list rows 4.5 units apart, each a dot followed by a short line.
    for (qreal dy : {-4.5, 0.0, 4.5}) {
        p.drawPoint(QPointF(c.x() - 5, c.y() + dy));
        p.drawLine(QPointF(c.x() - 1.5, c.y() + dy), QPointF(c.x() + 5.5, c.y() + dy));
    }
}

using Glyph = std::function<void(QPainter&)>;

// Each glyph draws in the 48-unit design space. Move puts a photo under a right-pointing arrow.
// Copy draws two photos, with the second overlapping the first.
const Glyph kMove = [](QPainter& p) {
    drawPhoto(p, QRectF(2, 17, 30, 23));
    drawArrow(p, 12, 46, 11);
};
const Glyph kCopy = [](QPainter& p) {
    drawPhoto(p, QRectF(3, 4, 28, 21));
    drawPhoto(p, QRectF(15, 17, 28, 21));
};
const Glyph kWeb = [](QPainter& p) { drawGlobe(p, QPointF(23, 23), 19.5); };
const Glyph kMail = [](QPainter& p) { drawEnvelope(p, QRectF(3, 9, 42, 28), kPaper, kEnvelopeEdge, 2.5); };
const Glyph kHiResPhoto = [](QPainter& p) { drawPhoto(p, QRectF(2, 5, 40, 30)); };
const Glyph kPrint = [](QPainter& p) { drawPrinter(p); };

// Paints at the given size: the painter scale is size / 48, so 16 pixels is one third of the
// design. The badge is drawn after the glyph so it lies on top. Painting ends before the
// conversion, and the straight ARGB32 result gives dibEntry unpremultiplied colour values to
// write.
QImage render(const Glyph& glyph, Badge badge, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kDesign, size / kDesign);
    glyph(p);
    drawBadge(p, badge);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One icon entry: a 32-bit bottom-up DIB (BGRA, doubled height as the format
// wants) followed by its AND mask, a set bit marking a fully transparent
// pixel for readers that ignore the alpha channel.
QByteArray dibEntry(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // Each mask row is one bit per pixel, padded to a multiple of 4 bytes: 16 or 32 pixels give 4
    // bytes and 48 pixels give 8.
    const int maskStride = ((w + 31) / 32) * 4;
    // A 40-byte header, then the colour pixels, then the mask, all zeroed. For 48 pixels that is
    // 40 + 9216 + 384 = 9640 bytes. Header fields not set below, such as compression, stay 0.
    QByteArray dib(40 + w * h * 4 + maskStride * h, '\0');
    char* d = dib.data();
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(w, d + 4);
    // The height is doubled because the entry's height covers both the colour rows and the mask
    // rows.
    qToLittleEndian<qint32>(2 * h, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(32, d + 14);
    qToLittleEndian<quint32>(quint32(w * h * 4 + maskStride * h), d + 20);
    char* pixels = d + 40;
    char* mask = pixels + w * h * 4;
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so output row y takes image row h - 1 - y.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            char* px = pixels + (y * w + x) * 4;
            px[0] = char(qBlue(c));
            px[1] = char(qGreen(c));
            px[2] = char(qRed(c));
            px[3] = char(qAlpha(c));
            if (qAlpha(c) == 0)
                mask[y * maskStride + x / 8] = char(mask[y * maskStride + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return dib;
}

// One ICO file holding every size.
bool writeIco(const QString& fileName, const QList<QImage>& images)
{
    // A 6-byte header: reserved 0, type 1 for an icon, and the image count.
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), out.data() + 4);
    QList<QByteArray> dibs;
    for (const QImage& image : images)
        dibs.append(dibEntry(image));
    // Image data starts after the header and a 16-byte directory entry for each image; with three
    // images that is offset 54.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        QByteArray entry(16, '\0');
        entry[0] = char(images.at(i).width());
        entry[1] = char(images.at(i).height());
        qToLittleEndian<quint16>(1, entry.data() + 4);
        qToLittleEndian<quint16>(32, entry.data() + 6);
        qToLittleEndian<quint32>(quint32(dibs.at(i).size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        out.append(entry);
        // Each entry points at its DIB because the DIBs are appended afterwards in the same order.
        // For example, the 16-pixel DIB is 40 + 1024 + 64 = 1128 bytes, so the 32-pixel one starts
        // at 54 + 1128 = 1182.
        offset += quint32(dibs.at(i).size());
    }
    for (const QByteArray& dib : dibs)
        out.append(dib);
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder with any missing parents. On failure the program exits with 1
    // without a message.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    struct Icon { const char* name; Glyph glyph; Badge badge; };
    const Icon icons[] = {
        {"Move.ico", kMove, Badge::None},        {"MoveEM.ico", kMove, Badge::Mail},
        {"Copy.ico", kCopy, Badge::None},        {"CopyEM.ico", kCopy, Badge::Mail},
        {"Web.ico", kWeb, Badge::None},          {"WebEM.ico", kWeb, Badge::Mail},
        {"Em.ico", kMail, Badge::None},          {"EMList.ico", kMail, Badge::List},
        {"EMHR.ico", kHiResPhoto, Badge::Mail},
        {"Print.ico", kPrint, Badge::None},      {"PrintEM.ico", kPrint, Badge::List},
    };
    int failures = 0;
    for (const Icon& icon : icons) {
        QList<QImage> sizes;
        // The sizes are rendered in this order, and writeIco stores them in the same order.
        for (int size : {16, 32, 48})
            sizes.append(render(icon.glyph, icon.badge, size));
        const QString path = out.filePath(QString::fromLatin1(icon.name));
        const bool written = writeIco(path, sizes);
        // Each file is read back: it must hold three images and the first must decode. A failure
        // is counted, and the loop goes on so that every icon is still attempted.
        QImageReader check(path);
        if (!written || check.imageCount() != 3 || check.read().isNull()) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
