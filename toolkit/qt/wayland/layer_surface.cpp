// SPDX-License-Identifier: MIT
#include "layer_surface.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace sayac::qt::wayland {

namespace {

// Shows a widget's picture on a Wayland surface, either as a layer-shell overlay or as a popup of
// one. Creation commits the surface without a buffer; the compositor's first configure is
// acknowledged and starts the first paint. From then on, changes gather in frame_, a single-shot
// timer joins them, and paint copies the picture into a free shared-memory buffer and commits it.
// Moves are tracked apart: place_ is what was asked for, placeApplied_ what pointer positions are
// relative to.
LayerSurface* self(void* data) { return static_cast<LayerSurface*>(data); }

// Buffers in flight at once: one shown, one on its way, one to paint.
constexpr std::size_t mostBuffers = 3;

}  // namespace

// One table serves every overlay: data is the LayerSurface given when the listener was added. The
// size in configure is ignored, since buffers take the widget's own size.
const zwlr_layer_surface_v1_listener LayerSurface::layerListener = {
    .configure = [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t,
                    std::uint32_t) { self(data)->configured(serial); },
    // Its output went, say: it shows again on the one the compositor chooses.
    .closed =
        [](void* data, zwlr_layer_surface_v1*) {
            // create overwrites the handles, so the old ones are taken down in order first. place_
            // survives, so the new surface asks for the same margins.
            self(data)->destroy();
            self(data)->create();
        },
};

const wl_surface_listener LayerSurface::surfaceListener = {
    .enter = [](void* data, wl_surface*, wl_output* output) { self(data)->entered(output, true); },
    .leave = [](void* data, wl_surface*, wl_output* output) { self(data)->entered(output, false); },
};

const wl_callback_listener LayerSurface::placeListener = {
    .done =
        [](void* data, wl_callback*, std::uint32_t) {
            // Replies come in the order the syncs were sent, so the front entry is the one
            // answered. After moves to x 20 and then 30, the first reply applies 20 and the second
            // 30.
            auto& changes = self(data)->placeChanges_;
            if (changes.empty())
                return;
            self(data)->placeApplied_ = changes.front().place;
            changes.pop_front();
        },
};

const xdg_surface_listener LayerSurface::xdgSurfaceListener = {
    .configure = [](void* data, xdg_surface*, std::uint32_t serial) { self(data)->configured(serial); },
};

const xdg_popup_listener LayerSurface::popupListener = {
    // Where it lies against its parent.
    .configure =
        [](void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
            LayerSurface& popup = *self(data);
            // Replaces the constructor's guess, as the compositor may have flipped or slid the
            // popup. With the parent at (100, 50) and an offset of (30, 20), it lies at (130, 70).
            popup.place_ = popup.placeApplied_ = popup.parent_->placeApplied_ + QPoint(x, y);
        },
    .popup_done = [](void* data, xdg_popup*) { emit self(data)->dismissed(); },
    .repositioned = [](void*, xdg_popup*, std::uint32_t) {},
};

LayerSurface::LayerSurface(WaylandConnection& wayland, QWidget& content, QPoint place)
    : wayland_(wayland), content_(content), place_(place), placeApplied_(place), frame_(content)
{
    followChanges();
    create();
}

// The parent must outlive the popup: its pointer is kept and read again at each popup configure.
LayerSurface::LayerSurface(WaylandConnection& wayland, QWidget& content, LayerSurface& parent, QPoint point)
    : wayland_(wayland),
      content_(content),
      place_(parent.placeApplied_ + point),
      placeApplied_(place_),
      parent_(&parent),
      point_(point),
      frame_(content)
{
    followChanges();
    createPopup();
}

LayerSurface::~LayerSurface() { destroy(); }

void LayerSurface::followChanges()
{
    // What the widget changes is painted once the events at hand are done.
    paintSoon_.setSingleShot(true);
    paintSoon_.setInterval(0);
    connect(&paintSoon_, &QTimer::timeout, this, &LayerSurface::paint);
    // Starting a running timer restarts it, so many changes in one turn end in one paint.
    connect(&frame_, &WidgetFrame::dirtied, &paintSoon_, qOverload<>(&QTimer::start));
    connect(&wayland_, &WaylandConnection::outputsChanged, this, &LayerSurface::outputsChanged);
}

void LayerSurface::createPopup()
{
    surface_.reset(wl_compositor_create_surface(wayland_.compositor()));
    wl_surface_add_listener(surface_.get(), &surfaceListener, this);
    xdgSurface_.reset(xdg_wm_base_get_xdg_surface(wayland_.wmBase(), surface_.get()));
    xdg_surface_add_listener(xdgSurface_.get(), &xdgSurfaceListener, this);
    // Its top-left corner just below and right of the point, so that the pointer there is not on
    // it yet; turned or slid by the compositor where the output ends.
    const Owned<xdg_positioner> placing(xdg_wm_base_create_positioner(wayland_.wmBase()));
    xdg_positioner* positioner = placing.get();
    // The protocol refuses a size of zero, so the content needs its final size before this.
    xdg_positioner_set_size(positioner, content_.width(), content_.height());
    // A one-pixel rectangle in the parent's coordinates: for the point (40, 30) the popup's corner
    // goes to (41, 31).
    xdg_positioner_set_anchor_rect(positioner, point_.x(), point_.y(), 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    // The xdg parent is null because the parent is a layer surface; the request on parent_->layer_
    // names it, and has to come before the first commit. The parent must therefore be an overlay,
    // not another popup.
    popup_.reset(xdg_surface_get_popup(xdgSurface_.get(), nullptr, positioner));
    xdg_popup_add_listener(popup_.get(), &popupListener, this);
    zwlr_layer_surface_v1_get_popup(parent_->layer_.get(), popup_.get());
    // The grab makes the compositor dismiss it at a click anywhere else.
    xdg_popup_grab(popup_.get(), wayland_.seat(), wayland_.pressSerial());
    wl_surface_commit(surface_.get());
    wayland_.setPointerTarget(surface_.get(), this);
}

void LayerSurface::create()
{
    surface_.reset(wl_compositor_create_surface(wayland_.compositor()));
    wl_surface_add_listener(surface_.get(), &surfaceListener, this);
    const QByteArray nameSpace = QCoreApplication::applicationName().toUtf8();
    // A null output leaves the choice to the compositor.
    layer_.reset(zwlr_layer_shell_v1_get_layer_surface(wayland_.layerShell(), surface_.get(), nullptr,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, nameSpace.constData()));
    zwlr_layer_surface_v1_add_listener(layer_.get(), &layerListener, this);
    // Neither side may be 0 here: the protocol allows that only with opposite edges anchored, and
    // just the top and left are.
    zwlr_layer_surface_v1_set_size(layer_.get(), static_cast<std::uint32_t>(content_.width()),
                                   static_cast<std::uint32_t>(content_.height()));
    zwlr_layer_surface_v1_set_anchor(layer_.get(),
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed against the output's own edges, not moved for panels, and moving nothing aside.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_.get(), -1);
    // The margins go top, right, bottom, left, so a place of (200, 50) is sent as 50, 0, 0, 200.
    zwlr_layer_surface_v1_set_margin(layer_.get(), place_.y(), 0, 0, place_.x());
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // Without a buffer, this commit only asks for the first configure.
    wl_surface_commit(surface_.get());
    // A new surface has no earlier place to wait out, so no sync is needed.
    placeApplied_ = place_;
    wayland_.setPointerTarget(surface_.get(), this);
}

void LayerSurface::destroy()
{
    if (surface_)
        wayland_.removePointerTarget(surface_.get());
    // Dropping the callbacks keeps a late reply for the old surface from changing placeApplied_
    // after a new one is made.
    placeChanges_.clear();
    // The roles first, then the surface they were given to.
    popup_.reset();
    // Destroying an xdg surface before its popup is a protocol error.
    xdgSurface_.reset();
    layer_.reset();
    surface_.reset();
    buffers_.clear();
    outputs_.clear();
    // Holds paint back until the next surface has its own first configure.
    configured_ = false;
}

void LayerSurface::configured(std::uint32_t serial)
{
    // Only a popup has an xdg surface; an overlay is acknowledged through its layer surface.
    if (xdgSurface_)
        xdg_surface_ack_configure(xdgSurface_.get(), serial);
    else
        zwlr_layer_surface_v1_ack_configure(layer_.get(), serial);
    // Attaching a buffer before the first configure is a protocol error, so painting starts here,
    // with the whole frame. Later configures are only acknowledged.
    if (!configured_) {
        configured_ = true;
        frame_.invalidate();
        paintSoon_.start();
    }
}

void LayerSurface::entered(wl_output* output, bool in)
{
    const auto found = std::ranges::find(outputs_, output);
    if (in && found == outputs_.end())
        outputs_.push_back(output);
    else if (!in && found != outputs_.end())
        outputs_.erase(found);
    outputsChanged();
}

void LayerSurface::outputsChanged()
{
    // Done before the scale is worked out, so that an output that has gone is not kept in the
    // list.
    std::erase_if(outputs_, [this](wl_output* output) { return wayland_.output(output) == nullptr; });
    frame_.setScale(scale());
    emit outputChanged();
}

int LayerSurface::scale() const
{
    // The largest scale wins, so a window across outputs of scale 1 and 2 is painted at 2; with no
    // output known it is 1.
    int most = 1;
    for (wl_output* handle : outputs_)
        if (const Output* output = wayland_.output(handle))
            most = std::max(most, output->scale);
    return most;
}

std::optional<QSize> LayerSurface::outputSize() const
{
    const Output* output = outputs_.empty() ? nullptr : wayland_.output(outputs_.front());
    if (!output || output->modePixels.isEmpty())
        return std::nullopt;
    return output->logicalSize();
}

void LayerSurface::setPlace(QPoint place)
{
    if (place == place_)
        return;
    place_ = place;
    if (!layer_)
        return;
    // The margin is pending state: it takes effect with the commit.
    zwlr_layer_surface_v1_set_margin(layer_.get(), place.y(), 0, 0, place.x());
    wl_surface_commit(surface_.get());
    // The compositor takes the commit before it answers the sync, and sends the pointer's
    // positions relative to the new place from then on.
    PlaceChange& change =
        placeChanges_.emplace_back(PlaceChange{Owned<wl_callback>(wl_display_sync(wayland_.display())), place});
    wl_callback_add_listener(change.done.get(), &placeListener, this);
}

// After a move from x 100 to 110, a pointer at 5 sent before the reply still means 105; place_
// would give 115.
QPoint LayerSurface::onOutput(QPointF position) const { return placeApplied_ + position.toPoint(); }

void LayerSurface::pointerEvent(const PointerEvent& event) { emit pointer(event); }

void LayerSurface::update(const QRegion& region) { frame_.invalidate(region); }

ShmBuffer* LayerSurface::freeBuffer()
{
    const QSize pixels = content_.size() * frame_.scale();
    // Idle buffers of another size go, as after a scale change; busy ones stay, for the compositor
    // may still read them, and count towards the limit.
    std::erase_if(buffers_, [&](const auto& buffer) { return !buffer->busy() && buffer->image().size() != pixels; });
    for (const auto& buffer : buffers_)
        if (!buffer->busy())
            return buffer.get();
    if (buffers_.size() >= mostBuffers)
        return nullptr;
    auto buffer = ShmBuffer::make(wayland_.shm(), pixels);
    return buffer ? buffers_.emplace_back(std::move(buffer)).get() : nullptr;
}

void LayerSurface::paint()
{
    if (!configured_ || !frame_.dirty())
        return;
    // Taken before paintDirty, so that with no buffer free the dirty region is kept for the next
    // try.
    ShmBuffer* buffer = freeBuffer();
    if (!buffer) {
        // All in the compositor's hands still: again once it has had time to show one.
        paintSoon_.start(16);
        return;
    }
    // start(16) also changed the interval, which a plain start would go on using.
    paintSoon_.setInterval(0);
    const QRegion painted = frame_.paintDirty();
    const QImage& image = frame_.image();
    // The whole image is copied, not just the painted region, because a reused buffer may hold an
    // older frame.
    std::memcpy(buffer->image().bits(), image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));

    wl_surface* surface = surface_.get();
    wl_surface_attach(surface, buffer->handle(), 0, 0);
    buffer->attached();
    if (frame_.scale() != bufferScale_ &&
        wl_surface_get_version(surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(surface, frame_.scale());
        bufferScale_ = frame_.scale();
    }
    // This damage is in surface coordinates, not buffer pixels, so the rectangles go unscaled.
    for (const QRect& rect : painted)
        wl_surface_damage(surface, rect.x(), rect.y(), rect.width(), rect.height());
    wl_surface_commit(surface);
    shown_ = true;
}

}  // namespace sayac::qt::wayland

#include "moc_layer_surface.cpp"
