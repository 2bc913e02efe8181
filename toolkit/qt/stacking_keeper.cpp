// SPDX-License-Identifier: MIT
#include "stacking_keeper.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>

namespace sayac::qt {

namespace {

constexpr Qt::WindowFlags twinFlags = Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                                      Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
constexpr std::chrono::seconds safetyInterval{1};
// Long enough for every window manager tried to have done with a window it maps.
constexpr std::chrono::milliseconds settleTime{300};

// The events of a window's substructure all name the window they report to, then the one they
// are about, in the same two places.
struct SubstructureEvent {
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};

bool isSubstructureEvent(int type)
{
    switch (type) {
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: return true;
    default: return false;
    }
}

}  // namespace

std::unique_ptr<StackingKeeper> StackingKeeper::onX11(MainWidget& managed, ClientArea& area)
{
    std::unique_ptr<X11Desktop> desktop = X11Desktop::ofWindow(managed.winId());
    if (!desktop)
        return nullptr;
    return std::make_unique<StackingKeeper>(std::move(desktop), managed, area);
}

StackingKeeper::StackingKeeper(std::unique_ptr<X11Desktop> desktop, MainWidget& managed, ClientArea& area)
    : desktop_(std::move(desktop)), managed_(managed), area_(area), twin_(nullptr, twinFlags)
{
    twin_.setAttribute(Qt::WA_ShowWithoutActivating);
    twin_.setWindowTitle(managed_.windowTitle());
    twin_.setFixedSize(managed_.size());
    pendingCheck_.setSingleShot(true);
    pendingCheck_.setInterval(0);
    connect(&pendingCheck_, &QTimer::timeout, this, &StackingKeeper::check);
    safetyCheck_.setTimerType(Qt::CoarseTimer);
    safetyCheck_.setInterval(safetyInterval);
    connect(&safetyCheck_, &QTimer::timeout, this, [this] {
        desktop_->raise(static_cast<std::uint32_t>(twin_.winId()));
        check();
    });
    connect(&area_, &ClientArea::moved, &pendingCheck_, qOverload<>(&QTimer::start));
    settling_.setSingleShot(true);
    settling_.setInterval(settleTime);
    connect(&settling_, &QTimer::timeout, this, &StackingKeeper::placed);

    QCoreApplication::instance()->installNativeEventFilter(this);
}

StackingKeeper::~StackingKeeper()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    followStacking(false);
    watchActive(0);
    // The area goes back to the window that owns it for good.
    if (overlaid())
        area_.setParent(&managed_);
}

void StackingKeeper::show()
{
    check();
    if (!overlaid())
        managed_.show();
}

void StackingKeeper::check()
{
    watchActive(desktop_->activeWindow());
    const bool activeFullscreen = watched_ != 0 && desktop_->isFullscreen(watched_);
    const std::optional<QRect> game = activeFullscreen ? desktop_->placeOnScreen(watched_) : std::nullopt;
    const bool covered = game && game->intersects(place());
    if (covered && !overlaid())
        showOverlay();
    else if (!covered && overlaid())
        showManaged();
    followStacking(overlaid() || activeFullscreen);
}

// Every window's mapping and restacking: what covers the twin, and a fullscreen window that
// moves over the window's place or away from it. Followed only then, so that the program
// sleeps while windows move about on an ordinary desktop.
void StackingKeeper::followStacking(bool follow)
{
    if (follow == followingStacking_)
        return;
    followingStacking_ = follow;
    desktop_->selectEvents(desktop_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, follow);
}

// The state of the active window is read only after its changes are selected, so none is missed.
void StackingKeeper::watchActive(std::uint32_t window)
{
    if (isOurs(window))
        window = 0;
    if (window == watched_)
        return;
    if (watched_ != 0)
        desktop_->selectEvents(watched_, XCB_EVENT_MASK_PROPERTY_CHANGE, false);
    watched_ = window;
    if (watched_ != 0)
        desktop_->selectEvents(watched_, XCB_EVENT_MASK_PROPERTY_CHANGE, true);
}

// Qt makes a new X window when the window's flags change (the "above" state is one) and keeps
// the widget's own id of the first: the platform window has the one on screen.
std::uint32_t StackingKeeper::managedId() const
{
    const QWindow* window = managed_.windowHandle();
    return window && window->handle() ? static_cast<std::uint32_t>(window->winId()) : 0;
}

bool StackingKeeper::isOurs(std::uint32_t window)
{
    return std::ranges::any_of(QGuiApplication::allWindows(),
                               [window](const QWindow* mine) { return mine->handle() && mine->winId() == window; });
}

// Where the client area is on screen. Qt's idea of a managed window's place comes from what the
// window manager reports, which some report off by the frame's border.
QRect StackingKeeper::place() const
{
    if (overlaid())
        return twin_.geometry();
    if (managed_.isVisible())
        if (const std::optional<QRect> shown = desktop_->placeOnScreen(managedId()))
            return *shown;
    return managed_.geometry();
}

void StackingKeeper::showOverlay()
{
    twin_.setGeometry(place());
    area_.setParent(&twin_);
    area_.move(0, 0);
    area_.show();
    twin_.show();
    desktop_->raise(static_cast<std::uint32_t>(twin_.winId()));
    managed_.hide();
    settling_.stop();
    safetyCheck_.start();
}

void StackingKeeper::showManaged()
{
    safetyCheck_.stop();
    settling_.start();
    managed_.setGeometry(twin_.geometry());
    area_.setParent(&managed_);
    area_.move(0, 0);
    area_.show();
    managed_.show();
    twin_.hide();
}

// Window managers read the place asked for with or without the frame's border, whatever gravity
// the window asks for, and some move the window a pixel more a little after the map; where the
// window shows once it has settled tells, and one move makes up for it. The hidden twin still
// holds the place.
void StackingKeeper::placed()
{
    const QPoint wanted = twin_.pos();
    const std::optional<QRect> shown = desktop_->placeOnScreen(managedId());
    if (shown && shown->topLeft() != wanted)
        managed_.setGeometry(QRect(managed_.geometry().topLeft() + wanted - shown->topLeft(), managed_.size()));
}

void StackingKeeper::restacked(std::uint32_t window, bool unmanaged)
{
    if (window == static_cast<std::uint32_t>(twin_.internalWinId()))
        return;
    // Another program's unmanaged window (a menu, an overlay, another copy of this program) is
    // left above; one with windows inside is a window manager's frame, which fluxbox and icewm
    // make unmanaged.
    if (overlaid() && (!unmanaged || desktop_->hasChildWindows(window)))
        desktop_->raise(static_cast<std::uint32_t>(twin_.winId()));
    pendingCheck_.start();
}

bool StackingKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if ((property->window == desktop_->root() && property->atom == desktop_->activeWindowAtom()) ||
            (property->window == watched_ && property->atom == desktop_->stateAtom()))
            pendingCheck_.start();
        else if (property->window == managedId() && property->atom == desktop_->stateAtom() &&
                 desktop_->demandsAttention(property->window))
            desktop_->declineAttention(property->window);
        return false;
    }
    if (!isSubstructureEvent(type))
        return false;
    const auto* about = static_cast<const SubstructureEvent*>(message);
    // Qt selects no substructure of the root; those events are this filter's alone.
    if (about->event != desktop_->root() || about->window == desktop_->root())
        return false;
    if (type == XCB_CONFIGURE_NOTIFY)
        restacked(about->window, static_cast<const xcb_configure_notify_event_t*>(message)->override_redirect != 0);
    else if (type == XCB_MAP_NOTIFY)
        restacked(about->window, static_cast<const xcb_map_notify_event_t*>(message)->override_redirect != 0);
    return true;
}

}  // namespace sayac::qt
