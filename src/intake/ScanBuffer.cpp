/*
 * Owns one block of memory for a scanned frame. Blocks under 2 MiB come from malloc. Larger ones
 * are aligned to and rounded up to whole huge pages, so std::free releases either kind, whether
 * the buffer frees it or the owner that took it with release(). m_size is the size asked for, not
 * the rounded size.
 */
#include "intake/ScanBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

uchar* allocate(qsizetype size)
{
    if (size <= 0)
        return nullptr;
    if (size_t(size) < kHugePage)
        return static_cast<uchar*>(std::malloc(size_t(size)));
    // aligned_alloc needs a size that is a multiple of the alignment: 5,000,000 bytes becomes 3 ×
    // 2,097,152 = 6,291,456.
    const size_t rounded = (size_t(size) + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block)
        ::madvise(block, rounded, MADV_HUGEPAGE);   // a hint: ignored where not offered
    return static_cast<uchar*>(block);
}

} // namespace

// A failed allocation leaves the size at 0, so size() and isNull() agree.
ScanBuffer::ScanBuffer(qsizetype size) : m_data(allocate(size)), m_size(m_data ? size : 0) {}

ScanBuffer::~ScanBuffer()
{
    std::free(m_data);
}

ScanBuffer::ScanBuffer(ScanBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

ScanBuffer& ScanBuffer::operator=(ScanBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

ScanBuffer ScanBuffer::fromBytes(const QByteArray& bytes)
{
    ScanBuffer buffer(bytes.size());
    if (!buffer.isNull())
        std::memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
    return buffer;
}

bool ScanBuffer::resize(qsizetype size)
{
    // Shrinking keeps the block and only lowers the size; a negative size becomes 0.
    if (size <= m_size) {
        m_size = std::max<qsizetype>(size, 0);
        return true;
    }
    uchar* grown = allocate(size);
    if (!grown)
        return false;
    // The old bytes are copied and the old block is freed only once the new one exists, so a
    // failed grow leaves the buffer as it was.
    if (m_data)
        std::memcpy(grown, m_data, size_t(m_size));
    std::free(m_data);
    m_data = grown;
    m_size = size;
    return true;
}

uchar* ScanBuffer::release()
{
    m_size = 0;
    return std::exchange(m_data, nullptr);
}
