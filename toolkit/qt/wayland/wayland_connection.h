// SPDX-License-Identifier: MIT
#pragma once

// The program's own connection to the Wayland compositor, beside Qt's platform: what the
// compositor offers (compositor, shared memory, the seat's pointer, the outputs, the layer
// shell and xdg-shell's popups), its events read in Qt's event loop, and the pointer handed to whichever of the
// program's surfaces it is over.
//
//   std::unique_ptr<WaylandConnection> wayland = WaylandConnection::open();  // before QApplication
//   if (wayland && wayland->offersLayerShell()) {
//       QApplication app(argc, argv);
//       wayland->startDispatching();
//       ...
//   }

#include "wayland_objects.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSocketNotifier>

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct xdg_wm_base;
struct xdg_wm_base_listener;
struct zwlr_layer_shell_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct zwp_relative_pointer_v1_listener;

namespace sayac::qt::wayland {

// One output of the compositor, as far as placing a surface on it needs.
struct Output {
    std::uint32_t name = 0;
    Owned<wl_output> handle;
    QSize modePixels;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int scale = 1;

    // Its size in surface coordinates: the current mode, turned as the output is, over its scale.
    QSize logicalSize() const;
};

// What the pointer does over one of the program's surfaces (or, while a button holds it there,
// anywhere): positions in its surface coordinates. A move is how far the pointer went, whatever
// the surface did meanwhile; it comes beside the motions where the compositor has the relative
// pointer.
struct PointerEvent {
    enum class Kind { enter, leave, motion, press, release, move };
    Kind kind;
    QPointF position;
    Qt::MouseButton button = Qt::NoButton;
    QPointF distance;
};

class PointerTarget {
public:
    virtual void pointerEvent(const PointerEvent& event) = 0;

protected:
    ~PointerTarget() = default;
};

class WaylandConnection final : public QObject {
    Q_OBJECT

public:
    // Nullptr without WAYLAND_DISPLAY, or when the compositor cannot be reached or does not
    // answer. Reads the compositor's globals; needs no QApplication.
    static std::unique_ptr<WaylandConnection> open();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;
    ~WaylandConnection() override;

    bool offersLayerShell() const { return layerShell_ != nullptr; }
    // Whether pointer events come with moves.
    bool offersPointerMoves() const { return relativePointers_ != nullptr; }
    // From now on the compositor's events are read and dispatched in Qt's event loop, and what
    // the program asks for is sent before the loop waits. Needs the application.
    void startDispatching();

    wl_display* display() const { return display_.get(); }
    wl_compositor* compositor() const { return compositor_.get(); }
    wl_shm* shm() const { return shm_.get(); }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_.get(); }
    // Null where the compositor has no xdg-shell.
    xdg_wm_base* wmBase() const { return wmBase_.get(); }
    wl_seat* seat() const { return seat_.get(); }
    // The serial of the last button press on one of the program's surfaces, which a popup's
    // grab names; 0 before any.
    std::uint32_t pressSerial() const { return pressSerial_; }
    const Output* output(const wl_output* handle) const;

    // The pointer's events over surface go to target until it is taken off again.
    void setPointerTarget(wl_surface* surface, PointerTarget* target);
    void removePointerTarget(wl_surface* surface);

signals:
    // The compositor went away or the connection broke; nothing more arrives.
    void lost();
    // An output came, went or changed its mode or scale.
    void outputsChanged();

private:
    WaylandConnection() = default;
    bool readGlobals();
    void readEvents();
    void flush();
    bool broken();

    void addGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
    void removeGlobal(std::uint32_t name);
    void seatCapabilities(std::uint32_t capabilities);
    void pointerEntered(std::uint32_t serial, wl_surface* surface, QPointF position);
    void pointerLeft(wl_surface* surface);
    void pointerMoved(QPointF position);
    void pointerButton(std::uint32_t serial, std::uint32_t button, std::uint32_t state);
    void pointerWent(QPointF distance);
    void releasePointer();
    void showArrow(std::uint32_t serial);

    static const wl_registry_listener registryListener;
    static const wl_seat_listener seatListener;
    static const wl_pointer_listener pointerListener;
    static const wl_output_listener outputListener;
    static const ::zwp_relative_pointer_v1_listener relativePointerListener;
    static const ::xdg_wm_base_listener wmBaseListener;

    Owned<wl_display> display_;
    Owned<wl_registry> registry_;
    Owned<wl_compositor> compositor_;
    Owned<wl_shm> shm_;
    Owned<wl_seat> seat_;
    Owned<wl_pointer> pointer_;
    Owned<zwlr_layer_shell_v1> layerShell_;
    Owned<xdg_wm_base> wmBase_;
    std::uint32_t pressSerial_ = 0;
    Owned<zwp_relative_pointer_manager_v1> relativePointers_;
    Owned<zwp_relative_pointer_v1> relativePointer_;
    std::uint32_t seatName_ = 0;
    std::vector<std::unique_ptr<Output>> outputs_;

    std::map<wl_surface*, PointerTarget*> pointerTargets_;
    PointerTarget* pointerFocus_ = nullptr;
    QPointF pointerPosition_;

    // The arrow the pointer shows over the program's surfaces, loaded at the first enter.
    Owned<wl_cursor_theme> cursorTheme_;
    Owned<wl_surface> cursorSurface_;
    QPoint cursorHotspot_;
    bool cursorLoaded_ = false;

    std::unique_ptr<QSocketNotifier> readable_;
    bool lost_ = false;
};

}  // namespace sayac::qt::wayland
