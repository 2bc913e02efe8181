// SPDX-License-Identifier: MIT
// The Linux program: Qt creates the window and its controls, raises Load, takes the hotkeys when
// asked to, shows the window and delivers clicks and ticks until the window is closed. A chord
// list it cannot read ends it before anything is made, with status 11; without a display it
// says so and ends with status 10, and when the display goes away later, with status 12.

#include "app/control_table.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "toolkit/qt/display_loss.h"
#include "toolkit/qt/event_gate.h"
#include "toolkit/qt/first_frame.h"
#include "toolkit/qt/global_hotkeys.h"
#include "toolkit/qt/platform_choice.h"
#include "toolkit/qt/png_icon.h"
#include "toolkit/qt/qt_host.h"
#include "toolkit/qt/qt_runtime_dir.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/start_watch.h"
#include "toolkit/qt/to_qt.h"
#include "toolkit/qt/wayland/wayland_connection.h"
#include "toolkit/steady_clock.h"
#include "toolkit/texts.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

namespace {

// Takes the chords asked for, and says on the terminal which of them it cannot have, now or
// when the keyboard changes.
void takeHotkeys(sayac::qt::QtWindow& window, sayac::Form1& form, const sayac::design::ChordList& chords)
{
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (!sayac::qt::GlobalHotkeys::onThisPlatform()) {
        std::fprintf(stderr, "%s: %s\n", name.constData(), std::string(sayac::texts::hotkeysNeedX11).c_str());
        return;
    }
    const auto sayMissed = [name](const sayac::Chord& chord, sayac::HotkeyOutcome why) {
        const std::string_view line =
            why == sayac::HotkeyOutcome::notOnKeyboard ? sayac::texts::chordNotOnKeyboard : sayac::texts::chordTaken;
        std::fprintf(stderr, "%s: %s\n", name.constData(),
                     sayac::texts::fill(line, {sayac::design::chordText(chord)}).c_str());
    };
    window.setHotkeyLossHandler(sayMissed);
    for (const auto& missed : form.enableHotkeys(chords))
        sayMissed(missed.chord, missed.why);
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::optional<sayac::design::ChordRequest> hotkeys =
        sayac::design::firstChordRequest(std::span(argv, static_cast<std::size_t>(argc)).subspan(1));
    if (const auto* error = hotkeys ? std::get_if<sayac::design::ChordListError>(&*hotkeys) : nullptr) {
        std::fprintf(stderr, "sayacomanya: %s\n", sayac::design::chordListProblem(*error).c_str());
        return sayac::design::chordListStatus;
    }
    const auto* chords = hotkeys ? std::get_if<sayac::design::ChordList>(&*hotkeys) : nullptr;
    // Qt aborts when its platform finds no display; say what is missing instead.
    const sayac::qt::SessionEnvironment session = sayac::qt::currentSession();
    // The program's own connection to a Wayland compositor, kept for the overlay form.
    std::unique_ptr<sayac::qt::wayland::WaylandConnection> wayland = sayac::qt::wayland::WaylandConnection::open();
    // On X alone, Qt's own connection tells whether X opens (the watch below), not one of ours.
    sayac::qt::DisplayProbe displays = sayac::qt::probeBeforeQt(session);
    displays.layerShell = wayland && wayland->offersLayerShell();
    const sayac::qt::PlatformDecision platform = sayac::qt::choosePlatform(session, displays);
    if (!platform.problem.isEmpty()) {
        std::fprintf(stderr, "sayacomanya: %s\n", platform.problem.toLocal8Bit().constData());
        return sayac::qt::noDisplayStatus;
    }
    if (platform.form != sayac::qt::WindowForm::overlay)
        wayland.reset();
    if (!platform.notice.isEmpty())
        std::fprintf(stderr, "sayacomanya: %s\n", platform.notice.toLocal8Bit().constData());
    if (!platform.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.platform);
    // A repaint through X shared memory ends with the X server answering Qt, which wakes Qt's X
    // thread and then this one, three times a second; for a window this small, sending the
    // pixels with the request costs less. Set before Qt connects to X, which reads it then.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    // Without a session bus, Qt's accessibility would have D-Bus start one (dbus-launch, which
    // leaves its daemon running and writes to HOME); an address that connects nowhere keeps it
    // from trying. A session with a bus keeps it.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    sayac::qt::endOnDisplayLoss();

    // Qt reads switches of its own (-display, -platform, -qwindowgeometry, ...) from what it is
    // given; it gets the program's name alone, so that every argument but --hotkeys is ignored.
    // Both live as long as the application, which keeps them.
    int qtArgumentCount = 1;
    std::array<char*, 2> qtArguments{argv[0], nullptr};
    auto withoutRuntimeDir = std::make_unique<sayac::qt::StartWithoutRuntimeDir>();
    std::unique_ptr<sayac::qt::StartWatch> startWatch = sayac::qt::StartWatch::onXAlone(session);
    QApplication app(qtArgumentCount, qtArguments.data());
    startWatch.reset();
    withoutRuntimeDir.reset();
    QApplication::setApplicationName(QStringLiteral("sayacomanya"));
    QApplication::setApplicationVersion(QStringLiteral(SAYAC_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("sayacomanya"));

    if (wayland) {
        wayland->startDispatching();
        QObject::connect(wayland.get(), &sayac::qt::wayland::WaylandConnection::lost, [] {
            const std::string line =
                sayac::texts::fill(sayac::texts::waylandDisplayLost, {qgetenv("WAYLAND_DISPLAY").toStdString()});
            std::fprintf(stderr, "sayacomanya: %s\n", line.c_str());
            QCoreApplication::exit(sayac::qt::displayLostStatus);
        });
    }

    sayac::SteadyClock clock;
    sayac::qt::QtHost host;
    QWidget* reportOwner = nullptr;
    sayac::qt::EventGate gate([&reportOwner](const sayac::RuntimeError& error) {
        // Without a display of Qt's (an overlay with no X), a message box would wait unseen.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            std::fprintf(stderr, "sayacomanya: %s\n", error.report().c_str());
        else
            QMessageBox::critical(reportOwner, sayac::qt::toQString(sayac::design::programName),
                                  QString::fromStdString(error.report()));
        QCoreApplication::exit(error.number());
    });
    sayac::qt::QtWindow window(sayac::design::form1, clock, gate, wayland.get());
    reportOwner = &window.widget();

    std::optional<sayac::Form1> form;
    gate.deliver([&] { form.emplace(window, host); });
    if (!gate.ended())
        window.load();
    // Before the loop runs, a failure has nobody to hand its status to.
    if (const auto status = gate.exitStatus())
        return *status;

    if (chords && form)
        takeHotkeys(window, *form, *chords);

    // The window manager shows the icon, the first frame does not need it: read once that frame
    // is on screen, Qt's image plugins are looked over after the window is.
    const sayac::qt::AfterFirstFrame iconLater(window.clientArea(), [] {
        QApplication::setWindowIcon(sayac::qt::pngIcon({":/icons/sayacomanya-16.png", ":/icons/sayacomanya-32.png",
                                                        ":/icons/sayacomanya.png", ":/icons/sayacomanya-128.png"}));
    });
    window.show();
    return QApplication::exec();
}
