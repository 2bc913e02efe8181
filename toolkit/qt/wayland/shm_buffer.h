// SPDX-License-Identifier: MIT
#pragma once

// One buffer of pixels shared with the compositor: anonymous memory (memfd, never a file) that
// a QImage paints into and a wl_buffer shows. The compositor reads it from attach until it
// releases it; till then it is busy and must not be painted.
//
//   auto buffer = ShmBuffer::make(shm, QSize(548, 176));
//   QPainter(&buffer->image()).fillRect(...);
//   wl_surface_attach(surface, buffer->handle(), 0, 0);
//   buffer->attached();

#include "wayland_objects.h"

#include <QImage>
#include <QSize>

#include <wayland-client.h>

#include <cstddef>
#include <memory>

namespace sayac::qt::wayland {

class ShmBuffer {
public:
    // Nullptr when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> make(wl_shm* shm, QSize pixels);
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer();

    // Premultiplied ARGB, the layout of WL_SHM_FORMAT_ARGB8888 on a little-endian machine.
    QImage& image() { return image_; }
    wl_buffer* handle() const { return buffer_.get(); }
    bool busy() const { return busy_; }
    void attached() { busy_ = true; }

private:
    ShmBuffer() = default;

    static const wl_buffer_listener listener;

    void* memory_ = nullptr;
    std::size_t bytes_ = 0;
    Owned<wl_buffer> buffer_;
    QImage image_;
    bool busy_ = false;
};

}  // namespace sayac::qt::wayland
