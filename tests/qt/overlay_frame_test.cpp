// SPDX-License-Identifier: MIT
// The overlay's pixels: the client area kept in an image of its own, painted again only where it
// changed, equals the window's own painting of the same state, after every change the program
// makes to it (counts, colours, the background's flips, labels shown and hidden), at any scale.

#include "test_support.h"

#include "toolkit/qt/wayland/widget_frame.h"

#include <QMenu>
#include <QTest>

#include <functional>

using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

namespace {

void settle() { QTest::qWait(50); }

// The program twice on one set of events: once as the overlay's stage, painted into a frame,
// and once as a window, painted by Qt.
struct TwoForms {
    TwoForms()
    {
        QWidget& stage = overlay.window.widget();
        stage.hide();
        stage.setAttribute(Qt::WA_DontShowOnScreen);
        stage.show();
    }

    void both(const std::function<void(Program&)>& step)
    {
        step(overlay);
        step(window);
        settle();
    }

    // The clock moves on while KAOS runs; its count shows the ticks have come, all of them at
    // once (on the next wake of any timer).
    void hold(int seconds)
    {
        for (Program* program : {&overlay, &window}) {
            const std::string before = *program->seamLabel("KaosD").text();
            program->clock.advance(std::chrono::seconds(seconds));
            QTRY_VERIFY(*program->seamLabel("KaosD").text() != before);
        }
        settle();
    }

    // What the window shows, at that many pixels to its own.
    QImage windowPixels(int scale)
    {
        QWidget& shown = window.window.widget();
        QImage pixels(shown.size() * scale, QImage::Format_ARGB32_Premultiplied);
        pixels.setDevicePixelRatio(scale);
        shown.render(&pixels);
        return pixels;
    }

    Program overlay;
    Program window;
    wayland::WidgetFrame frame{overlay.window.widget()};
};

}  // namespace

class OverlayFrameTest : public QObject {
    Q_OBJECT

private slots:
    void theFrameShowsWhatTheWindowShows_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("at the output's scale 1") << 1;
        QTest::newRow("at scale 2") << 2;
    }

    void theFrameShowsWhatTheWindowShows()
    {
        QFETCH(int, scale);
        TwoForms forms;
        forms.frame.setScale(scale);
        settle();
        const auto click = [](const char* name) { return [name](Program& p) { p.seamLabel(name).click(); }; };
        // Each step waits for KAOS's count when it holds the clock, so KAOS runs then.
        const auto hold = [&forms](int seconds) { return [&forms, seconds] { forms.hold(seconds); }; };
        const auto clicks = [&forms, click](const char* name) {
            return [&forms, click, name] { forms.both(click(name)); };
        };
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"at start", [] {}},
            {"KAOS started", clicks("KaosB")},
            {"KAOS counting", hold(1)},
            {"DEPREM started: the background follows them", clicks("DepremB")},
            {"into the red counts", hold(34)},
            {"a wrap", hold(10)},
            {"a flip at the band's edge", hold(3)},
            {"and back", hold(8)},
            {"DİRENÇ started", clicks("DirencB")},
            {"KAOS stopped", clicks("KaosD")},
            {"the credit line", clicks("Label1")},
            {"DEPREM stopped", clicks("DepremD")},
        };
        for (const auto& [what, step] : steps) {
            step();
            QVERIFY2(forms.overlay.errors.empty() && forms.window.errors.empty(), what);
            QCOMPARE(*forms.overlay.seamLabel("KaosD").text(), *forms.window.seamLabel("KaosD").text());
            forms.frame.paintDirty();
            const QImage expected = forms.windowPixels(scale);
            QVERIFY2(forms.frame.image() == expected, what);
        }
    }

    // The window's menu is a window of its own, though a child of the client area: its frame
    // shows it, and the client area's frame neither paints it nor takes its paints.
    void theMenuHasAFrameOfItsOwn()
    {
        TwoForms forms;
        forms.frame.paintDirty();
        QMenu& menu = forms.overlay.window.clientArea().menu();
        menu.ensurePolished();
        menu.adjustSize();
        menu.setActiveAction(menu.actions().first());
        // Before the frame watches it, which takes its paints.
        QImage expected(menu.size(), QImage::Format_ARGB32_Premultiplied);
        menu.render(&expected);
        wayland::WidgetFrame menuFrame(menu);
        menuFrame.paintDirty();
        QVERIFY(menuFrame.image() == expected);
        QVERIFY(!forms.frame.dirty());
    }

    // Nothing changed, nothing painted: the monitor writes the background ten times a second.
    void anUnchangedWindowPaintsNothing()
    {
        TwoForms forms;
        forms.both([](Program& p) { p.seamLabel("KaosB").click(); });
        forms.frame.paintDirty();
        for (int write = 0; write < 5; ++write)
            QCOMPARE(forms.overlay.window.setBackground(colours::black), Status::ok);
        settle();
        QVERIFY(!forms.frame.dirty());
        QVERIFY(forms.frame.paintDirty().isEmpty());
        // One count's tick paints that count alone.
        forms.hold(1);
        const QRegion painted = forms.frame.paintDirty();
        QVERIFY(!painted.isEmpty());
        QVERIFY(forms.overlay.label("KaosD").geometry().contains(painted.boundingRect()));
    }
};

QTEST_MAIN(OverlayFrameTest)
#include "overlay_frame_test.moc"
