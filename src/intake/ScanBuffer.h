#pragma once

#include <QByteArray>
#include <QtGlobal>

// The memory a scanned frame is read into: one block, on the system's huge
// pages where it offers them (a page of several megabytes is read into with
// far fewer page faults). Grows keeping its bytes; release() hands the
// block to a new owner, who frees it with std::free.
class ScanBuffer {
public:
    ScanBuffer() = default;
    explicit ScanBuffer(qsizetype size);
    ~ScanBuffer();
    ScanBuffer(ScanBuffer&& other) noexcept;
    ScanBuffer& operator=(ScanBuffer&& other) noexcept;
    ScanBuffer(const ScanBuffer&) = delete;
    ScanBuffer& operator=(const ScanBuffer&) = delete;

    // A buffer holding a copy of the bytes.
    static ScanBuffer fromBytes(const QByteArray& bytes);

    uchar* data() { return m_data; }
    const uchar* data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isNull() const { return !m_data; }
    // False when the memory cannot be had; the buffer is then unchanged.
    bool resize(qsizetype size);
    uchar* release();

private:
    uchar* m_data = nullptr;
    qsizetype m_size = 0;
};
