// SPDX-License-Identifier: MIT
// Owning handles for Wayland client objects and file descriptors: each destroys its object with
// the function named in its type, e.g. Owned<wl_surface, wl_surface_destroy>.
#pragma once

#include <unistd.h>

#include <memory>

template <auto destroy>
struct Destroy {
    template <typename T>
    void operator()(T* object) const
    {
        destroy(object);
    }
};

template <typename T, auto destroy>
using Owned = std::unique_ptr<T, Destroy<destroy>>;

class Fd {
public:
    explicit Fd(int fd) : value(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (value >= 0)
            ::close(value);
    }
    int get() const { return value; }

private:
    int value;
};
