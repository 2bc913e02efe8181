// SPDX-License-Identifier: MIT
#include "settings_rewrites.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace sayac::qt {

std::unique_ptr<SettingsRewrites> SettingsRewrites::ofWindow(WId window)
{
    std::unique_ptr<X11Desktop> desktop = X11Desktop::ofWindow(window);
    if (!desktop)
        return nullptr;
    return std::make_unique<SettingsRewrites>(std::move(desktop));
}

SettingsRewrites::SettingsRewrites(std::unique_ptr<X11Desktop> desktop)
    : desktop_(std::move(desktop)), settingsAtom_(desktop_->atom("_XSETTINGS_SETTINGS"))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

SettingsRewrites::~SettingsRewrites() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool SettingsRewrites::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (settingsAtom_ == 0 || property->atom != settingsAtom_)
        return false;
    stopWatching(property->window);
    return true;
}

// The root and the program's own windows carry properties that Qt and the stacking keeper
// follow; so does a mapped window, which may be the active one. Any owner may name any of
// them, so only an unmapped window of another client, as owners make, stops being watched.
void SettingsRewrites::stopWatching(std::uint32_t window)
{
    if (window == keptWatched_)
        return;
    const bool ours = std::ranges::any_of(QGuiApplication::allWindows(), [window](const QWindow* mine) {
        return mine->handle() && mine->winId() == window;
    });
    if (window == desktop_->root() || ours || desktop_->isMapped(window)) {
        keptWatched_ = window;
        return;
    }
    desktop_->selectEvents(window, XCB_EVENT_MASK_PROPERTY_CHANGE, false);
}

}  // namespace sayac::qt
