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

ScreenRect toScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

twin::RaiseRule::Time now()
{
    return std::chrono::duration_cast<twin::RaiseRule::Time>(std::chrono::steady_clock::now().time_since_epoch());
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
    pendingRaise_.setSingleShot(true);
    pendingRaise_.setInterval(0);
    connect(&pendingRaise_, &QTimer::timeout, this, &StackingKeeper::answerStacking);
    settled_.setSingleShot(true);
    settled_.setInterval(twin::settleTime);
    connect(&settled_, &QTimer::timeout, this, [this] {
        raises_.startAfresh();
        answerStacking();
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
    select(twin::Watching{});
    // The area goes back to the window that owns it for good.
    if (overlaid())
        area_.setParent(&managed_);
}

// Before the first frame only what tells the form: on an ordinary desktop the active window and
// its state. The selections, and the check made after them, wait until the frame is on screen.
void StackingKeeper::show()
{
    const std::uint32_t active = desktop_->activeWindow();
    const bool another = active != 0 && active != desktop_->root() && !isOurs(active);
    if (another && desktop_->isFullscreen(active))
        check();
    else
        firstFrame_ = std::make_unique<AfterFirstFrame>(area_, [this] { pendingCheck_.start(); });
    if (!overlaid())
        managed_.show();
}

void StackingKeeper::check()
{
    const twin::Form shown = overlaid() ? twin::Form::twin : twin::Form::managed;
    twin::ActiveWindow active;
    active.id = desktop_->activeWindow();
    active.ours = isOurs(active.id);
    if (active.id != active_.id) {
        raises_.startAfresh();
        const bool another = active.id != 0 && !active.ours && active.id != desktop_->root();
        watchFrame(another ? desktop_->topLevelOf(active.id) : 0);
        activeFrameGeometry_.reset();
    }
    // The state of the active window is read only after its changes are selected, so none is
    // missed.
    const twin::Watching before = twin::watchingFor(active, desktop_->root(), shown);
    select({before.stateOf, watching_ && watching_->stacking});
    active.fullscreen = before.stateOf != 0 && desktop_->isFullscreen(active.id);
    if (active.fullscreen)
        if (const std::optional<QRect> game = desktop_->placeOnScreen(active.id))
            active.place = toScreenRect(*game);
    active_ = active;
    const twin::Form form = twin::formFor(active, toScreenRect(place()));
    // The stacking is followed before the twin lists it, so that no change is missed between.
    select(twin::watchingFor(active, desktop_->root(), form));
    if (form != shown && form == twin::Form::twin)
        showOverlay();
    else if (form != shown)
        showManaged();
}

void StackingKeeper::select(const twin::Watching& watching)
{
    if (watching.stacking && !stackingConnection_) {
        stackingConnection_ = StackingConnection::open([this](int type, const void* event) { followed(type, event); });
        if (stackingConnection_)
            stackingConnection_->watchPlaceOf(activeFrame_);
    }
    for (const twin::SelectionChange& change : twin::selectionChanges(watching_, watching, desktop_->root())) {
        if (change.window == desktop_->root() && ((change.add | change.remove) & twin::substructureNotify) != 0 &&
            stackingConnection_)
            stackingConnection_->follow((change.add & twin::substructureNotify) != 0);
        const std::uint32_t add = change.add & ~twin::substructureNotify;
        const std::uint32_t remove = change.remove & ~twin::substructureNotify;
        if (add != 0)
            desktop_->selectEvents(change.window, add, true);
        if (remove != 0)
            desktop_->selectEvents(change.window, remove, false);
    }
    watching_ = watching;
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
    managed_.hide();
    settling_.stop();
    if (!stackingConnection_)
        return;
    // Qt's requests that map the twin go out before the raise.
    xcb_flush(desktop_->connection());
    stackingConnection_->raise(twinId());
    StackingConnection::Children children = stackingConnection_->rootChildren();
    stacking_.emplace(std::move(children.lowestFirst));
    listedAt_ = children.sequence;
    pendingRaise_.start();
}

void StackingKeeper::showManaged()
{
    stacking_.reset();
    pendingRaise_.stop();
    settled_.stop();
    raises_.startAfresh();
    settling_.start();
    managed_.setGeometry(twin_.geometry());
    requestedPlace_ = twin_.pos();
    placingTries_ = 0;
    area_.setParent(&managed_);
    area_.move(0, 0);
    area_.show();
    managed_.show();
    twin_.hide();
}

// Window managers read the place asked for with or without the frame's border, whatever gravity
// the window asks for (openbox and icewm read it with the border after some starts), and some move
// the window a pixel more a little after the map; where the window shows once it has settled
// tells how they read it, and a request made up for that puts it where the twin was. The hidden
// twin still holds the place.
void StackingKeeper::placed()
{
    constexpr int enoughTries = 3;
    const QPoint wanted = twin_.pos();
    const std::optional<QRect> shown = desktop_->placeOnScreen(managedId());
    if (!shown || shown->topLeft() == wanted || ++placingTries_ > enoughTries)
        return;
    requestedPlace_ += wanted - shown->topLeft();
    desktop_->moveTo(managedId(), requestedPlace_);
    settling_.start();
}

// A change of the root's children, as its event tells it.
void StackingKeeper::followed(int type, const void* event)
{
    const auto* about = static_cast<const SubstructureEvent*>(event);
    // The game gone, which some window managers do not follow with another active window; the
    // next one may have the same id, and its frame is found again.
    const bool leaves = type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY || type == XCB_REPARENT_NOTIFY;
    if (leaves && about->window == activeFrame_) {
        forgetActive();
        pendingCheck_.start();
    }
    if (type == XCB_CONFIGURE_NOTIFY && about->window == activeFrame_) {
        // The game moving over the window's place or away from it; a raise of its own is not.
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(event);
        const QRect geometry(configure->x, configure->y, configure->width, configure->height);
        if (activeFrameGeometry_ != geometry)
            pendingCheck_.start();
        activeFrameGeometry_ = geometry;
    }
    // What happened before the twin listed the stacking is in the list already.
    if (!stacking_ || static_cast<std::int16_t>(about->sequence - listedAt_) < 0)
        return;
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const auto* create = static_cast<const xcb_create_notify_event_t*>(event);
        stacking_->created(create->window, create->override_redirect != 0);
        break;
    }
    case XCB_DESTROY_NOTIFY: stacking_->destroyed(about->window); break;
    case XCB_UNMAP_NOTIFY: stacking_->unmapped(about->window); break;
    case XCB_MAP_NOTIFY:
        stacking_->mapped(about->window, static_cast<const xcb_map_notify_event_t*>(event)->override_redirect != 0);
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(event);
        stacking_->reparented(reparent->window, reparent->parent == desktop_->root(), reparent->override_redirect != 0);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(event);
        stacking_->restacked(configure->window, configure->above_sibling, configure->override_redirect != 0);
        break;
    }
    case XCB_CIRCULATE_NOTIFY:
        stacking_->circulated(about->window,
                              static_cast<const xcb_circulate_notify_event_t*>(event)->place == XCB_PLACE_ON_TOP);
        break;
    default: return;
    }
    if (raises_.yielding())
        settled_.start();
    if (!pendingRaise_.isActive() && !stacking_->mappedAbove(twinId()).empty())
        pendingRaise_.start();
}

// What the window manager names next is taken for a new active window, even with the same id.
void StackingKeeper::forgetActive()
{
    active_.id = 0;
    watchFrame(0);
}

// Its moves are told even when they restack nothing: they may take the game off the window's place.
void StackingKeeper::watchFrame(std::uint32_t frame)
{
    activeFrame_ = frame;
    if (stackingConnection_)
        stackingConnection_->watchPlaceOf(frame);
}

void StackingKeeper::answerStacking()
{
    if (!stacking_)
        return;
    if (stackingConnection_ && raises_.raiseOver(stacking_->mappedAbove(twinId()), activeFrame_, now())) {
        stackingConnection_->raise(twinId());
        // As the server will have it; its own event says so again.
        stacking_->circulated(twinId(), true);
    }
    if (raises_.yielding() && !settled_.isActive())
        settled_.start();
}

bool StackingKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        const std::uint32_t watched = watching_ ? watching_->stateOf : 0;
        const bool activeNamed = property->window == desktop_->root() && property->atom == desktop_->activeWindowAtom();
        if (activeNamed)
            forgetActive();
        if (activeNamed || (property->window == watched && watched != 0 && property->atom == desktop_->stateAtom()))
            pendingCheck_.start();
        else if (property->window == managedId() && property->atom == desktop_->stateAtom() &&
                 desktop_->demandsAttention(property->window))
            desktop_->declineAttention(property->window);
        return false;
    }
    // The active window's own geometry: where it shows once the window manager has resized it.
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        if (watching_ && watching_->stateOf != 0 && configure->window == watching_->stateOf)
            pendingCheck_.start();
    }
    return false;
}

}  // namespace sayac::qt
