// SPDX-License-Identifier: MIT
#pragma once

// What the X11 parts of the backend share: Qt's own X connection, and ownership of what xcb
// hands out in malloc'd memory (replies, errors, lists).

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

namespace sayac::qt {

struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using XcbOwned = std::unique_ptr<T, XcbFree>;

// Nullptr where Qt does not run on X11.
inline xcb_connection_t* qtXcbConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace sayac::qt
