#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// Reads preview pictures on a worker thread, one request at a time from the
// caller's view: a new request supersedes the one before, whose picture is
// then dropped (and whose reading is skipped when it has not begun yet).
class PreviewLoader : public QObject {
    Q_OBJECT
public:
    explicit PreviewLoader(QObject* parent = nullptr);
    ~PreviewLoader() override;

    // Starts reading the picture reduced to fit maxSize; loaded() follows.
    void load(const QString& path, const QSize& maxSize);
    // Drops the pending request, if any.
    void cancel();
    bool isBusy() const { return m_pending; }

signals:
    // The newest request's result, on the caller's thread; a null picture
    // when the file is not a picture that can be read.
    void loaded(const QString& path, const QImage& picture);

private:
    std::shared_ptr<std::atomic<quint64>> m_generation;
    bool m_pending = false;
};
