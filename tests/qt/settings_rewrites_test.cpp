// SPDX-License-Identifier: MIT
// A settings owner that rewrites its property: Qt, which watches the owner's window, stops being
// sent the changes after the first, unless the window is one the program watches for more (the
// root, its own windows, a mapped window that may be the active one). With Qt on the X server
// that private_display.sh made for the test alone: the test takes the screen's settings
// selection, which on a desktop's display belongs to the desktop.

#include "sound/settings_owner.h"
#include "toolkit/qt/settings_rewrites.h"
#include "toolkit/qt/x11_desktop.h"
#include "toolkit/qt/xcb/xcb_support.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <memory>

using namespace sayac::qt;
using sayac::qt::test::OwnerWindow;
using sayac::qt::test::Settings;
using sayac::qt::test::SettingsOwner;

namespace {

QByteArray settings(std::uint32_t serial)
{
    return Settings().string("Net/SoundThemeName", "ocean").integer("Net/CursorBlinkTime", serial).bytes();
}

// Whether the program's connection is sent the window's property changes.
bool watched(std::uint32_t window)
{
    xcb_connection_t* connection = qtXcbConnection();
    const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) != 0;
}

// Sees the settings' changes before the program's filter does (a filter installed later runs
// first).
class SettingsChanges final : public QAbstractNativeEventFilter {
public:
    explicit SettingsChanges(std::uint32_t settingsAtom) : atom_(settingsAtom)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    SettingsChanges(const SettingsChanges&) = delete;
    SettingsChanges& operator=(const SettingsChanges&) = delete;
    ~SettingsChanges() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& /*eventType*/, void* message, qintptr* /*result*/) override
    {
        const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && event->atom == atom_)
            ++seen;
        return false;
    }

    int seen = 0;

private:
    std::uint32_t atom_;
};

}  // namespace

class SettingsRewritesTest : public QObject {
    Q_OBJECT

public:
    SettingsRewritesTest(QByteArray display, SettingsOwner& desktopOwner)
        : display_(std::move(display)), desktopOwner_(desktopOwner)
    {
    }

private slots:
    // First, for Qt takes the owner's settings once, when the first window shows.
    void qtStopsBeingToldOfRewrites()
    {
        SettingsOwner& owner = desktopOwner_;
        QWidget window;
        const std::unique_ptr<SettingsRewrites> rewrites = SettingsRewrites::ofWindow(window.winId());
        QVERIFY(rewrites);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(watched(owner.window()), "Qt watches the owner's window");

        const SettingsChanges changes(X11Desktop(qtXcbConnection(), 0).atom("_XSETTINGS_SETTINGS"));
        owner.rewrite(settings(2));
        QTRY_VERIFY(!watched(owner.window()));
        for (std::uint32_t serial = 3; serial < 50; ++serial)
            owner.rewrite(settings(serial));
        QTest::qWait(100);
        QCOMPARE(changes.seen, 1);
    }

    void keepsWatchingWhatItWatchesForMore_data()
    {
        QTest::addColumn<OwnerWindow>("where");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("keptWatched");

        QTest::newRow("an unmapped window of the owner's") << OwnerWindow::unmapped << "" << false;
        QTest::newRow("a mapped window of the owner's") << OwnerWindow::mapped << "" << true;
        QTest::newRow("the root") << OwnerWindow::existing << "root" << true;
        QTest::newRow("the program's own window") << OwnerWindow::existing << "program" << true;
    }

    void keepsWatchingWhatItWatchesForMore()
    {
        QFETCH(OwnerWindow, where);
        QFETCH(QString, existing);
        QFETCH(bool, keptWatched);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::unique_ptr<X11Desktop> desktop = X11Desktop::ofWindow(window.winId());
        QVERIFY(desktop);
        const std::uint32_t named = existing == "root"
                                        ? desktop->root()
                                        : static_cast<std::uint32_t>(existing == "program" ? window.winId() : 0);
        SettingsOwner owner(display_, std::nullopt, where, named);
        // As Qt watches the owner's window, and the program its own, the root and the active window.
        desktop->selectEvents(owner.window(), XCB_EVENT_MASK_PROPERTY_CHANGE, true);
        const std::unique_ptr<SettingsRewrites> rewrites = SettingsRewrites::ofWindow(window.winId());
        const SettingsChanges changes(desktop->atom("_XSETTINGS_SETTINGS"));

        owner.rewrite(settings(2));
        QTRY_COMPARE(changes.seen, 1);
        QCoreApplication::processEvents();
        QCOMPARE(watched(owner.window()), keptWatched);
        owner.rewrite(settings(3));
        QCOMPARE(watched(owner.window()), keptWatched);
    }

private:
    QByteArray display_;
    SettingsOwner& desktopOwner_;
};

// Qt connects to its display when the application starts, and looks for the settings' owner
// once: both are there first, as the desktop's are.
int main(int argc, char* argv[])
{
    const QByteArray display = qgetenv("SAYAC_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "no display of the test's own (SAYAC_TEST_DISPLAY): run it through private_display.sh\n");
        return 77;
    }
    SettingsOwner desktopOwner(display, settings(1));
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // As the program does: with no session bus, Qt's accessibility would have D-Bus start one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    const QApplication app(argc, argv);
    SettingsRewritesTest test(display, desktopOwner);
    return QTest::qExec(&test, argc, argv);
}

#include "settings_rewrites_test.moc"
