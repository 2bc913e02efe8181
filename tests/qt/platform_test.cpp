// SPDX-License-Identifier: MIT
// What the backend decides about its platform, the window manager layer behind SetWindowPos,
// how a failing control ends the program, and when Qt's messages tell of a lost display.

#include "test_support.h"

#include "app/topmost.h"
#include "toolkit/qt/display_loss.h"
#include "toolkit/qt/font_choice.h"
#include "toolkit/qt/platform_choice.h"
#include "toolkit/qt/to_qt.h"

#include <QFontDatabase>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

// Checks the choices the Qt backend makes from plain values, then its window behaviour on a live
// Program. Most of the choices are tables: a _data method fills rows, and Qt Test runs the method
// of the same name without the suffix once per row, fetching the columns by name. Session
// variables and probe results are passed in as arguments there, so the tables need no real
// display. The later tests switch the above state through SetTopMost or setWindowPos and look at
// the widget's flags, and the last one breaks a control to see the program stop.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // An empty result means that no platform is forced. XWayland is preferred where a Wayland and
    // an X display are both set and the user has not picked a platform.
    void platformForTheSession_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("x11Display");
        QTest::addColumn<QByteArray>("chosen");

        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray(":0")
                                     << QByteArray();
        QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                               << QByteArray(":0") << QByteArray("xcb");
        // The Wayland display alone marks the session; the missing session type does not stop the
        // choice of xcb.
        QTest::newRow("Wayland display, no session type")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray(":1") << QByteArray("xcb");
        // Without an X display there is nothing for xcb to connect to, so it is not asked for.
        QTest::newRow("Wayland without X")
            << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray() << QByteArray();
        // The same session as the XWayland row but for the user's own setting, which turns the
        // result from xcb to empty.
        QTest::newRow("the user's choice wins") << QByteArray("wayland") << QByteArray("wayland")
                                                << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("no display at all")
            << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray() << QByteArray();
    }

    void platformForTheSession()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, x11Display);
        QFETCH(QByteArray, chosen);
        // The order in the braces is the order of the session's members, all of one type, so a
        // swap would compile and test something else.
        QCOMPARE(preferredPlatform({qpaPlatform, sessionType, waylandDisplay, x11Display}), chosen);
    }

    void displayForTheSession_data()
    {
        // The session, what the probe found, then what is decided: the platform asked for, the
        // form of the window, the start of the line said instead of starting (empty: the program
        // starts) and of the line said at start about what the window cannot do there.
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("x11Display");
        QTest::addColumn<bool>("xOpens");
        QTest::addColumn<bool>("waylandPlugin");
        QTest::addColumn<bool>("layerShell");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<WindowForm>("form");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("notice");

        const QByteArray none;
        const QByteArray wayland("wayland-0");
        // The starts of the two notices: this one says that the Wayland session has no layer shell
        // and the window is in XWayland, the next that the window is in native Wayland without a
        // layer shell. The test compares these as prefixes, so the rest of each line may change
        // freely.
        const QString covered = "Wayland oturumunda katman kabuğu yok, pencere XWayland'de;";
        const QString notOnTop = "pencere yerel Wayland'de ve katman kabuğu yok;";
        constexpr auto topLevel = WindowForm::topLevel;
        constexpr auto overlay = WindowForm::overlay;
        QTest::newRow("X11") << none << none << QByteArray(":0") << true << false << false << none << topLevel
                             << QString() << QString();
        // The form depends on the session being Wayland, not on the layer shell flag alone.
        QTest::newRow("X11, a layer shell found nowhere matters not")
            << none << none << QByteArray(":0") << true << false << true << none << topLevel << QString() << QString();
        QTest::newRow("Wayland with XWayland, no layer shell")
            << none << wayland << QByteArray(":0") << true << true << false << QByteArray("xcb") << topLevel
            << QString() << covered;
        // With a layer shell the window becomes an overlay while Qt itself still runs on xcb, and
        // the notice disappears.
        QTest::newRow("Wayland with XWayland and layer shell")
            << none << wayland << QByteArray(":0") << true << true << true << QByteArray("xcb") << overlay << QString()
            << QString();
        // An X display that is named but does not open counts as absent, so Qt goes to the Wayland
        // plugin.
        QTest::newRow("layer shell, XWayland refused, the plugin")
            << none << wayland << QByteArray(":1") << false << true << true << QByteArray("wayland") << overlay
            << QString() << QString();
        // The overlay does not depend on Qt having a display: with neither X nor the plugin, Qt
        // runs offscreen and the program still starts.
        QTest::newRow("layer shell, no X, no plugin") << none << wayland << none << false << false << true
                                                      << QByteArray("offscreen") << overlay << QString() << QString();
        QTest::newRow("no display") << none << none << none << false << true << false << none << topLevel
                                    << "X ekranı yok;" << QString();
        // The display's name must appear in the problem, unlike in the row above, where there is
        // no name to give.
        QTest::newRow("a display that is not there") << none << none << QByteArray(":99999") << false << false << false
                                                     << none << topLevel << "X ekranı :99999 açılamıyor;" << QString();
        QTest::newRow("Wayland alone, with the plugin") << none << wayland << none << false << true << false
                                                        << QByteArray("wayland") << topLevel << QString() << notOnTop;
        // Differs from the row above by the plugin alone: without it nothing is left to start on,
        // so the result is a problem and no longer a notice.
        QTest::newRow("Wayland alone, without the plugin") << none << wayland << none << false << false << false << none
                                                           << topLevel << "Wayland oturumunda X ekranı" << QString();
        QTest::newRow("XWayland refused, Wayland left") << none << wayland << QByteArray(":1") << false << true << false
                                                        << QByteArray("wayland") << topLevel << QString() << notOnTop;
        // An explicit request is not replaced, although the Wayland display and plugin are both
        // there.
        QTest::newRow("xcb asked, no display") << QByteArray("xcb") << wayland << none << false << true << false << none
                                               << topLevel << "X ekranı yok;" << QString();
        // The platform stays empty because the user's setting already names xcb; the notice is the
        // same as for an unasked XWayland window.
        QTest::newRow("xcb asked in a Wayland session") << QByteArray("xcb") << wayland << QByteArray(":0") << true
                                                        << true << false << none << topLevel << QString() << covered;
        QTest::newRow("xcb asked, layer shell: still the overlay")
            << QByteArray("xcb") << wayland << QByteArray(":0") << true << true << true << none << overlay << QString()
            << QString();
        // Here the form is still overlay although the program will not start, so the problem has
        // to be looked at before the form.
        QTest::newRow("xcb asked, layer shell, no X: the ask fails")
            << QByteArray("xcb") << wayland << none << false << true << true << none << overlay << "X ekranı yok;"
            << QString();
        // The reverse of the xcb request: a working X display does not stand in for the Wayland
        // one that was asked for.
        QTest::newRow("wayland asked, no socket") << QByteArray("wayland") << none << QByteArray(":0") << true << true
                                                  << false << none << topLevel << "Wayland ekranı yok;" << QString();
        QTest::newRow("wayland asked and there") << QByteArray("wayland") << wayland << QByteArray(":0") << true << true
                                                 << false << none << topLevel << QString() << notOnTop;
        QTest::newRow("wayland asked, layer shell") << QByteArray("wayland") << wayland << none << false << true << true
                                                    << none << overlay << QString() << QString();
        QTest::newRow("offscreen needs no display") << QByteArray("offscreen") << none << none << false << false
                                                    << false << none << topLevel << QString() << QString();
        // Offscreen is the one request that turns the overlay down even where a layer shell
        // exists.
        QTest::newRow("offscreen asked, layer shell: no window on the desktop")
            << QByteArray("offscreen") << wayland << none << false << false << true << none << topLevel << QString()
            << QString();
    }

    // A warning or worse from Qt while its X connection is broken ends the program with its own
    // status, whatever its words; nothing else does.
    void displayLossIsToldByTheConnection_data()
    {
        // Carried as a plain int and cast back to QtMsgType where it is used.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("broken");  // else no X connection at all
        QTest::addColumn<bool>("lost");

        QTest::newRow("a warning, the connection broken") << int(QtWarningMsg) << true << true;
        QTest::newRow("a critical report, the connection broken") << int(QtCriticalMsg) << true << true;
        QTest::newRow("a fatal report, the connection broken") << int(QtFatalMsg) << true << true;
        // Debug and info lines do not count even with the connection broken, so ordinary chatter
        // cannot end the program.
        QTest::newRow("a debug line, the connection broken") << int(QtDebugMsg) << true << false;
        QTest::newRow("an info line, the connection broken") << int(QtInfoMsg) << true << false;
        // A null connection stands for a platform without X, where no message can mean a lost X
        // display.
        QTest::newRow("a warning without X") << int(QtWarningMsg) << false << false;
    }

    void displayLossIsToldByTheConnection()
    {
        QFETCH(int, type);
        QFETCH(bool, broken);
        QFETCH(bool, lost);
        // A display name xcb cannot read gives a connection in error without reaching any server.
        const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
            broken ? xcb_connect("not a display", nullptr) : nullptr, [](xcb_connection_t* c) {
                // The connection in error is a real object and still has to be given to
                // xcb_disconnect; only the case without X has none.
                if (c)
                    xcb_disconnect(c);
            });
        QCOMPARE(reportsDisplayLoss(static_cast<QtMsgType>(type), connection.get()), lost);
    }

    void displayForTheSession()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, x11Display);
        QFETCH(bool, xOpens);
        QFETCH(bool, waylandPlugin);
        QFETCH(bool, layerShell);
        QFETCH(QByteArray, platform);
        QFETCH(WindowForm, form);
        QFETCH(QString, problem);
        QFETCH(QString, notice);

        // The session type is left empty, so these rows decide by the displays alone. The second
        // braces take the place of a probe: whether X opens, whether the Wayland plugin is there,
        // whether there is a layer shell.
        const PlatformDecision decision =
            choosePlatform({qpaPlatform, {}, waylandDisplay, x11Display}, {xOpens, waylandPlugin, layerShell});
        QCOMPARE(decision.platform, platform);
        QCOMPARE(decision.form, form);
        for (const auto& [said, expected] :
             {std::pair{decision.problem, problem}, std::pair{decision.notice, notice}}) {
            // An empty text needs its own branch, because every string starts with the empty one
            // and startsWith would accept an unwanted message.
            if (expected.isEmpty())
                QCOMPARE(said, QString());
            else
                QVERIFY2(said.startsWith(expected), qPrintable(said));
            // Each message has to stay on a single line.
            QVERIFY(!said.contains(u'\n'));
        }
    }

    // Only on X alone is the opening of X left to Qt's own connection: wherever Wayland could be
    // chosen instead, or Qt is asked for another platform, the probe decides first.
    void xOpeningIsLeftToQtOnXAlone_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("x11Display");
        QTest::addColumn<bool>("toldByQt");

        const QByteArray none;
        QTest::newRow("X alone") << none << none << QByteArray(":0") << true;
        // Asking for xcb changes nothing here, as it is the platform Qt would open anyway.
        QTest::newRow("X alone, xcb asked") << QByteArray("xcb") << none << QByteArray(":0") << true;
        // A Wayland display makes the answer false even though X is there, since a failure to open
        // X could still lead to Wayland.
        QTest::newRow("X with Wayland") << none << QByteArray("wayland-0") << QByteArray(":0") << false;
        QTest::newRow("Wayland alone") << none << QByteArray("wayland-0") << none << false;
        QTest::newRow("no display") << none << none << none << false;
        // The X display is set, but Qt would not be the one to open it.
        QTest::newRow("X alone, wayland asked") << QByteArray("wayland") << none << QByteArray(":0") << false;
        QTest::newRow("X alone, offscreen asked") << QByteArray("offscreen") << none << QByteArray(":0") << false;
    }

    void xOpeningIsLeftToQtOnXAlone()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, x11Display);
        QFETCH(bool, toldByQt);
        // Tells whether the probe of X may be skipped; the session type is again left empty.
        QCOMPARE(xOpeningToldByQt({qpaPlatform, {}, waylandDisplay, x11Display}), toldByQt);
    }

    // A display that is named but refuses and one that is not named at all must both give false,
    // not an error.
    void probeFindsTheXDisplayOrNot()
    {
        QVERIFY(!probeDisplays({{}, {}, {}, QByteArray(":99999")}).xOpens);
        QVERIFY(!probeDisplays({}).xOpens);
    }

    // Whichever fonts this machine has, the font Qt draws follows the rule: the design's face
    // where installed, else the look-alike where installed, else fontconfig's choice for the
    // design's face. Run again with a font configuration that lacks the look-alike (CMake).
    void fontFollowsTheStandInRule()
    {
        const QStringList families = QFontDatabase::families();
        // Matches without regard to case. Where a listed name has no foundry part, section returns
        // it whole, so both spellings of a family compare alike.
        const auto installed = [&families](const QString& family) {
            return std::any_of(families.begin(), families.end(), [&family](const QString& listed) {
                // A family from more than one foundry is listed once for each, "Family [Foundry]".
                return listed.section(QStringLiteral(" ["), 0, 0).compare(family, Qt::CaseInsensitive) == 0;
            });
        };
        const QString face = toQString(design::fontFamily);
        const QString lookAlike = QString::fromLatin1(lookAlikeFamily);
        // Starts from what the system substitutes for the design's face, and is replaced below
        // only if one of the two named families is installed. The order matters: the design's own
        // face wins when both are there.
        QString expected = QFontInfo(QFont(face)).family();
        if (installed(face))
            expected = face;
        else if (installed(lookAlike))
            expected = lookAlike;
        // QFontInfo gives the family really used; the QFont alone would only repeat the name that
        // was asked for.
        QCOMPARE(QFontInfo(chooseFont(design::titleFont)).family(), expected);
    }

    void waylandCannotKeepAWindowOnTop()
    {
        QVERIFY(canStayOnTop(QStringLiteral("xcb")));
        QVERIFY(canStayOnTop(QStringLiteral("offscreen")));
        QVERIFY(!canStayOnTop(QStringLiteral("wayland")));
        // The plugin's variants have names of their own, so a comparison with "wayland" alone
        // would miss this one.
        QVERIFY(!canStayOnTop(QStringLiteral("wayland-egl")));
    }

    // SetTopMost gives back a nonzero result for true but 0 for false even when it worked, so the
    // second call's success is read from the host's lastResult.
    void setWindowPosTogglesAboveWithoutMoving()
    {
        Program program;
        MainWidget& window = program.window.widget();
        QVERIFY(program.exposed());
        const QRect before = window.geometry();
        const auto handle = *program.window.handle();

        QVERIFY(Module1::SetTopMost(program.host, handle, true) != 0);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Module1::SetTopMost(program.host, handle, false), 0);
        QVERIFY(program.host.lastResult != 0);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a widget when its window flags change, so the window has to be shown again
        // after each switch.
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), before.size());
        // Callers keep the handle from before the switch and must still be able to use it.
        QCOMPARE(*program.window.handle(), handle);
    }

    void theWindowAsksForNoKeyboardOnTopAndOffIt()
    {
        // A click must leave the keyboard with the game: the focus hints hold through every
        // change of the above state, which Qt makes by changing the window's flags.
        Program program;
        MainWidget& window = program.window.widget();
        QVERIFY(program.exposed());
        const auto handle = *program.window.handle();
        // Looks at the widget, at its native window and at the show attribute, because the three
        // are kept separately. The window handle is fetched anew on each call, after whatever the
        // flag change did to it.
        const auto asksForNoFocus = [&] {
            return window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
                   window.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
                   window.testAttribute(Qt::WA_ShowWithoutActivating);
        };
        // The state before any switch, so that a later failure points to the switch itself.
        QVERIFY(asksForNoFocus());
        QCOMPARE(Module1::SetTopMost(program.host, handle, false), 0);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(asksForNoFocus());
        QVERIFY(Module1::SetTopMost(program.host, handle, true) != 0);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(asksForNoFocus());
    }

    // Each row breaks one condition of the accepted call, which is the program's own window,
    // insertAfter -1 (topmost in SetWindowPos) and flags 3. The two flag bits say to keep the size
    // (1) and to keep the position (2), so a row with one of them alone asks for a move or a
    // resize.
    void setWindowPosRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<qintptr>("insertAfter");
        QTest::addColumn<uint>("flags");

        QTest::newRow("not a window of this program") << false << qintptr(-1) << 3u;
        QTest::newRow("insert after another window") << true << qintptr(0) << 3u;
        QTest::newRow("a move") << true << qintptr(-1) << 1u;
        QTest::newRow("a resize") << true << qintptr(-1) << 2u;
    }

    void setWindowPosRefusesWhatItCannotDo()
    {
        QFETCH(bool, ownWindow);
        QFETCH(qintptr, insertAfter);
        QFETCH(uint, flags);

        Program program;
        MainWidget& window = program.window.widget();
        (void)Module1::SetTopMost(program.host, *program.window.handle(), false);
        // The foreign handle is a fixed number that the row takes as belonging to no window of the
        // program.
        const NativeHandle handle = ownWindow ? *program.window.handle() : NativeHandle(0x7fff0001);
        // Called directly, not through SetTopMost, so that the handle, the order and the flags can
        // be varied. The above state was switched off before, so a call that was wrongly carried
        // out would show in the flag.
        QCOMPARE(qt::setWindowPos(handle, insertAfter, 10, 10, 50, 50, flags), 0);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The design's size; a resize that went through would give 50 by 50.
        QCOMPARE(window.size(), QSize(274, 88));
    }

    // One failed operation must be reported once, name its control, set the exit status and stop
    // all further delivery.
    void failingControlEndsTheProgram()
    {
        Program program;
        QVERIFY(program.exposed());

        // A label whose widget is gone fails every operation; KAOS's start shows its count first.
        delete &program.label("KaosD");
        // The start handler writes to the deleted count label, and that operation's failure is
        // what ends the program.
        program.click("KaosB");

        QCOMPARE(program.errors.size(), std::size_t(1));
        QCOMPARE(program.errors.front().number(), 1);
        // The detail has to name the control, as the error number alone would not tell which one
        // failed.
        QVERIFY2(program.errors.front().detail().find("KaosD") != std::string::npos,
                 program.errors.front().report().c_str());
        QCOMPARE(program.gate.exitStatus(), std::optional<int>(1));

        // Nothing more is delivered: DEPREM does not start.
        program.click("DepremB");
        // The button still showing and the timer still off are two signs that the handler never
        // ran.
        QVERIFY(program.label("DepremB").isVisible());
        QVERIFY(!*program.timer("DepremT").enabled());
        // Still the first error alone: the click after the end adds none.
        QCOMPARE(program.errors.size(), std::size_t(1));
    }
};

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
