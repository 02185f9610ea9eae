// Makes the large benchmark pictures from the 24-megapixel ones: each
// photo-NN.jpg of the source folder, enlarged to the given size, is written
// under the same name into the target folder (unless it is there already).
//
//   bench_make_big_pictures <source folder> <target folder> <count> <width> <height>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <source folder> <target folder> <count> <width> <height>\n", argv[0]);
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir target(QString::fromLocal8Bit(argv[2]));
    const int count = std::max(1, std::atoi(argv[3]));
    const QSize size(std::max(1, std::atoi(argv[4])), std::max(1, std::atoi(argv[5])));
    if (!QDir().mkpath(target.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 1;
    }
    for (int number = 1; number <= count; ++number) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(number, 2, 10, QChar('0'));
        const QString path = target.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        const QImage original(source.filePath(name));
        if (original.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(source.filePath(name)));
            return 1;
        }
        const QString partial = path + QStringLiteral(".part");
        QImageWriter writer(partial, "jpeg");
        writer.setQuality(90);
        if (!writer.write(original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            || !QDir().rename(partial, path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            QFile::remove(partial);
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
    }
    return 0;
}
