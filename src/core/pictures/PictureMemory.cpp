#include "PictureMemory.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Pictures smaller than this come from the ordinary allocator.
constexpr std::size_t kPooledFrom = 8u << 20;
// Huge-page size; blocks are aligned and rounded to it.
constexpr std::size_t kBlockAlign = 2u << 20;
// How many released blocks are kept, and the largest kept (a 64-megapixel
// picture); a block is reused only for a picture that needs at least half of it.
constexpr std::size_t kSpareBlocks = 2;
constexpr std::size_t kLargestSpare = 256u << 20;

// A block starts with this header; the pixels follow at kHeaderSize.
struct BlockHeader {
    std::size_t capacity; // bytes of the whole block
};
constexpr std::size_t kHeaderSize = 64;

void* newBlock(std::size_t capacity) noexcept
{
    void* block = ::operator new(capacity, std::align_val_t(kBlockAlign), std::nothrow);
    if (!block)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, capacity, MADV_HUGEPAGE);
#endif
    static_cast<BlockHeader*>(block)->capacity = capacity;
    return block;
}

void deleteBlock(void* block) noexcept
{
    ::operator delete(block, std::align_val_t(kBlockAlign));
}

class Pool {
public:
    void* take(std::size_t needed)
    {
        const std::size_t capacity = (needed + kHeaderSize + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
        {
            const std::lock_guard lock(m_mutex);
            auto best = m_spare.end();
            for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
                const std::size_t size = static_cast<BlockHeader*>(*it)->capacity;
                if (size >= capacity && size / 2 <= capacity
                    && (best == m_spare.end() || size < static_cast<BlockHeader*>(*best)->capacity))
                    best = it;
            }
            if (best != m_spare.end()) {
                void* block = *best;
                m_spare.erase(best);
                return block;
            }
        }
        return newBlock(capacity);
    }

    void give(void* block)
    {
        if (static_cast<BlockHeader*>(block)->capacity > kLargestSpare) {
            deleteBlock(block);
            return;
        }
        void* dropped = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            m_spare.push_back(block);
            if (m_spare.size() > kSpareBlocks) {
                dropped = m_spare.front();
                m_spare.erase(m_spare.begin());
            }
        }
        if (dropped)
            deleteBlock(dropped);
    }

    void releaseAll()
    {
        std::vector<void*> blocks;
        {
            const std::lock_guard lock(m_mutex);
            blocks.swap(m_spare);
        }
        for (void* block : blocks)
            deleteBlock(block);
    }

    qsizetype spareBytes()
    {
        const std::lock_guard lock(m_mutex);
        qsizetype total = 0;
        for (void* block : m_spare)
            total += qsizetype(static_cast<BlockHeader*>(block)->capacity);
        return total;
    }

private:
    std::mutex m_mutex;
    std::vector<void*> m_spare;
};

// Pictures may outlive every other static object (they are released by
// their last owner, whenever that is), so the pool is never destroyed.
Pool& pool()
{
    static Pool* const instance = new Pool;
    return *instance;
}

void releaseBlock(void* block)
{
    pool().give(block);
}

bool isPixelFormat32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

namespace PictureMemory {

QImage allocate(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || !isPixelFormat32(format))
        return {};
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4u;
    if (bytes < kPooledFrom)
        return QImage(width, height, format);
    void* block = pool().take(bytes);
    if (!block)
        return {};
    auto* pixels = static_cast<uchar*>(block) + kHeaderSize;
    QImage picture(pixels, width, height, qsizetype(width) * 4, format, releaseBlock, block);
    if (picture.isNull())
        releaseBlock(block);
    return picture;
}

void releaseSpare()
{
    pool().releaseAll();
}

qsizetype spareBytes()
{
    return pool().spareBytes();
}

} // namespace PictureMemory
