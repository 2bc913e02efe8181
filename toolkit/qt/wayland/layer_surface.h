// SPDX-License-Identifier: MIT
#pragma once

// A surface in the compositor's overlay layer, above every window, fullscreen ones included,
// that shows a widget: anchored to its output's top-left corner at a place of the program's
// choosing, the widget's size, never given the keyboard, pushing no other window aside.
//
// Or a popup of such a surface (the window's menu): placed beside a point of its parent, kept on
// the output by the compositor, shown over the parent, and dismissed by the compositor at a click
// anywhere else.
//
// The widget is painted into shared memory at the output's scale, and only where it changed (see
// WidgetFrame); a widget that is not shown says so through update(). The pointer over the
// surface is handed to its owner as pointer events.
//
//   LayerSurface surface(wayland, widget, QPoint(743, 492));
//   QObject::connect(&surface, &LayerSurface::pointer, ...);
//   LayerSurface menu(wayland, menuWidget, surface, QPoint(250, 80));  // just below-right of 250,80

#include "shm_buffer.h"
#include "wayland_connection.h"
#include "wayland_objects.h"
#include "widget_frame.h"

#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct xdg_popup;
struct xdg_popup_listener;
struct xdg_surface;
struct xdg_surface_listener;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

namespace sayac::qt::wayland {

class LayerSurface final : public QObject, public PointerTarget {
    Q_OBJECT

public:
    LayerSurface(WaylandConnection& wayland, QWidget& content, QPoint place);
    // A popup of parent at point (in parent's surface coordinates), which takes the pointer
    // that pressed last on the program's surfaces. Needs xdg-shell (WaylandConnection::wmBase).
    LayerSurface(WaylandConnection& wayland, QWidget& content, LayerSurface& parent, QPoint point);
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;
    ~LayerSurface() override;

    // Its top-left corner on its output, in surface coordinates.
    void setPlace(QPoint place);
    QPoint place() const { return place_; }
    // Where a pointer position on the surface lies on its output: against the place the
    // compositor had when it sent the position, which lags behind a drag.
    QPoint onOutput(QPointF position) const;
    // The output it shows on, once the compositor has said.
    std::optional<QSize> outputSize() const;
    // Paints this part of the widget (all of it by default) into the surface soon.
    void update(const QRegion& region = {});
    // Whether it has shown its widget yet.
    bool shown() const { return shown_; }

    void pointerEvent(const PointerEvent& event) override;

signals:
    // A pointer event on the surface, as pointerEvent() got it. (The moc's definition, which this
    // file's source includes, names the parameter _t1.)
    void pointer(const PointerEvent& event);  // NOLINT(readability-inconsistent-declaration-parameter-name)
    // It came onto an output, or its output changed size or scale.
    void outputChanged();
    // A popup that the compositor took away (a click elsewhere) or refused (before it showed).
    void dismissed();

private:
    struct PlaceChange {
        Owned<wl_callback> done;
        QPoint place;
    };

    void create();
    void followChanges();
    void createPopup();
    void destroy();
    void configured(std::uint32_t serial);
    void entered(wl_output* output, bool in);
    void outputsChanged();
    void paint();
    ShmBuffer* freeBuffer();
    int scale() const;

    static const zwlr_layer_surface_v1_listener layerListener;
    static const wl_surface_listener surfaceListener;
    static const wl_callback_listener placeListener;
    static const xdg_surface_listener xdgSurfaceListener;
    static const xdg_popup_listener popupListener;

    WaylandConnection& wayland_;
    QWidget& content_;
    QPoint place_;
    // The place the compositor's pointer positions are relative to, and the changes sent since.
    QPoint placeApplied_;
    std::deque<PlaceChange> placeChanges_;

    Owned<wl_surface> surface_;
    Owned<zwlr_layer_surface_v1> layer_;
    // A popup's parent, the point it is placed at, and its xdg-shell objects.
    LayerSurface* parent_ = nullptr;
    QPoint point_;
    Owned<xdg_surface> xdgSurface_;
    Owned<xdg_popup> popup_;
    bool configured_ = false;
    bool shown_ = false;
    std::vector<wl_output*> outputs_;
    int bufferScale_ = 1;

    // The widget as the surface shows it, at the buffer scale.
    WidgetFrame frame_;
    QTimer paintSoon_;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace sayac::qt::wayland
