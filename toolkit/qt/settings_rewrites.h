// SPDX-License-Identifier: MIT
#pragma once

// Keeps the desktop's settings owner from costing the program anything when it rewrites its
// _XSETTINGS_SETTINGS property.
//
// Qt watches that property on the owner's window and, on the GUI thread, reads and parses all
// of it again on every change: an owner that rewrites a megabyte twice a second, or a small
// blob a thousand times a second, takes a large part of a core. The program reads its one
// setting (the sound theme) once at start, and Qt takes what it uses of the rest (the cursor's
// theme and size) when it first needs it; a later rewrite changes nothing the window shows.
// So the first change Qt would read is dropped, and the program stops watching that property's
// window, where nothing else of the program's watches it: the server then sends no more.
//
//   std::unique_ptr<SettingsRewrites> rewrites = SettingsRewrites::ofWindow(widget.winId());

#include "x11_desktop.h"

#include <QAbstractNativeEventFilter>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <memory>

namespace sayac::qt {

class SettingsRewrites final : public QAbstractNativeEventFilter {
public:
    // On the X connection of that window; nullptr where Qt does not run on X11.
    static std::unique_ptr<SettingsRewrites> ofWindow(WId window);

    explicit SettingsRewrites(std::unique_ptr<X11Desktop> desktop);
    SettingsRewrites(const SettingsRewrites&) = delete;
    SettingsRewrites& operator=(const SettingsRewrites&) = delete;
    ~SettingsRewrites() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void stopWatching(std::uint32_t window);

    std::unique_ptr<X11Desktop> desktop_;
    std::uint32_t settingsAtom_ = 0;
    // A window still watched for other reasons is looked at once.
    std::uint32_t keptWatched_ = 0;
};

}  // namespace sayac::qt
