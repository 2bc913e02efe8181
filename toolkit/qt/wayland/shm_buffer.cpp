// SPDX-License-Identifier: MIT
#include "shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace sayac::qt::wayland {

namespace {

// Closes the descriptor when the pool has its own copy, or on the way out of a failure.
struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        // A failed memfd_create leaves -1 here, which must not reach close().
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

}  // namespace

// The compositor's release ends the busy time that attached() began, so the buffer may be painted
// again.
const wl_buffer_listener ShmBuffer::listener = {
    .release = [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; },
};

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, QSize pixels)
{
    if (!shm || pixels.isEmpty())
        return nullptr;
    // Four bytes a pixel, rows without padding: 548 x 176 pixels give a stride of 2192 and 385792
    // bytes.
    const int stride = pixels.width() * 4;
    const auto bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(pixels.height());
    const FileDescriptor memory(::memfd_create("sayacomanya-overlay", MFD_CLOEXEC));
    // A new memfd is empty; touching mapped pages past its end would raise SIGBUS, so it gets its
    // full size before the mapping is used.
    if (memory.fd < 0 || ::ftruncate(memory.fd, static_cast<off_t>(bytes)) != 0)
        return nullptr;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory.fd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;

    // From here on the destructor unmaps the memory on each early return.
    std::unique_ptr<ShmBuffer> buffer(new ShmBuffer);
    buffer->memory_ = mapped;
    buffer->bytes_ = bytes;
    {
        // The buffer keeps the memory; the pool is only how it is made.
        const Owned<wl_shm_pool> pool(wl_shm_create_pool(shm, memory.fd, static_cast<std::int32_t>(bytes)));
        if (!pool)
            return nullptr;
        buffer->buffer_.reset(
            wl_shm_pool_create_buffer(pool.get(), 0, pixels.width(), pixels.height(), stride, WL_SHM_FORMAT_ARGB8888));
    }
    if (!buffer->buffer_)
        return nullptr;
    // The listener holds the object's raw address, which stays put because the object lives on the
    // heap and cannot be copied.
    wl_buffer_add_listener(buffer->buffer_.get(), &listener, buffer.get());
    buffer->image_ = QImage(static_cast<uchar*>(mapped), pixels.width(), pixels.height(), stride,
                            QImage::Format_ARGB32_Premultiplied);
    return buffer;
}

ShmBuffer::~ShmBuffer()
{
    // The wl_buffer and the image both refer to the mapping, so they go before it is unmapped.
    buffer_.reset();
    image_ = QImage();
    if (memory_)
        ::munmap(memory_, bytes_);
}

}  // namespace sayac::qt::wayland
