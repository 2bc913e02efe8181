// SPDX-License-Identifier: MIT
// The window as a user meets it: its controls where the design puts them, clicks reaching the
// right handler, and the background showing in the free strips.

#include "test_support.h"

#include "toolkit/qt/to_qt.h"

#include <QFontInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

namespace {

// Expected both as the title labels' own background and as the client area's background once the
// monitor has ticked with the counts within its window.
const QColor lightBlue(128, 128, 255);
const QColor black(0, 0, 0);

// Points of the client area that no label covers.
const QPoint freeStrips[] = {{3, 30}, {92, 30}, {180, 30}, {270, 30}, {30, 60}, {250, 80}, {140, 3}};

// The geometry is relative to the label's parent, yet the tests pass the result on as a window
// position, so the two agree only while that parent sits at the window's top left. KaosB at 8, 8
// with size 81x49 gives 48, 32.
QPoint centreOf(const LabelWidget& label) { return label.geometry().center(); }

// The position is in window coordinates. windowHandle() is null until the native window exists,
// which is why init() waits for exposure before a test clicks.
void clickAt(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Through the platform window, so Qt finds the label under the pointer as for a real click.
    QTest::mouseClick(window.windowHandle(), button, {}, at);
}

}  // namespace

// Every test function, and every row of a data-driven one, runs between its own init() and
// cleanup(), so each starts from a freshly built Program with no panel running. A slot whose name
// ends in _data fills the table that the slot of the same name without that ending fetches row by
// row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test function, so the tests may rely on a window
    // that is already exposed.
    void init()
    {
        program = std::make_unique<Program>();
        QVERIFY(program->exposed());
    }
    // Destroying the program here keeps two from living at once: the assignment in init() would
    // build the new one before deleting the old.
    void cleanup() { program.reset(); }

    // Equal minimum and maximum sizes are what keep the window from being resized. The background
    // is black because no monitor tick has happened yet.
    void windowHasCaptionAndFixedClientArea()
    {
        const MainWidget& window = program->window.widget();
        QCOMPARE(window.windowTitle(), QStringLiteral("SaYaCoMaNYa - MoRPiXeLaT"));
        QCOMPARE(window.size(), QSize(274, 88));
        QCOMPARE(window.minimumSize(), QSize(274, 88));
        QCOMPARE(window.maximumSize(), QSize(274, 88));
        QCOMPARE(program->window.clientArea().background(), black);
    }

    // Each count label has exactly the rectangle of its title, so a panel shows one or the other
    // in the same place. The rows give the state before any click: titles visible, counts hidden
    // but already holding their texts.
    void labelsFollowTheDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QColor>("textColour");
        QTest::addColumn<bool>("ownBackground");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("pixelSize");

        const QColor cyan(0, 255, 255);
        QTest::newRow("Label1") << "Label1" << QStringLiteral("MoRPiXeLaT @ Zümrütkaş") << QRect(56, 64, 169, 25)
                                << QColor(255, 0, 0) << false << true << 13;
        QTest::newRow("DirencB") << "DirencB" << QStringLiteral("DİRENÇ") << QRect(184, 8, 81, 49) << cyan << true
                                 << true << 19;
        QTest::newRow("DepremB") << "DepremB"
                                 << "DEPREM" << QRect(96, 8, 81, 49) << cyan << true << true << 19;
        // This title's text colour has 128 red, where the other two titles and all three counts
        // use the plain cyan.
        QTest::newRow("KaosB") << "KaosB"
                               << "KAOS" << QRect(8, 8, 81, 49) << QColor(128, 255, 255) << true << true << 19;
        QTest::newRow("DirencD") << "DirencD"
                                 << "299" << QRect(184, 8, 81, 49) << cyan << false << false << 35;
        QTest::newRow("DepremD") << "DepremD"
                                 << "39" << QRect(96, 8, 81, 49) << cyan << false << false << 35;
        QTest::newRow("KaosD") << "KaosD"
                               << "44" << QRect(8, 8, 81, 49) << cyan << false << false << 35;
    }

    void labelsFollowTheDesign()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        QFETCH(QColor, textColour);
        QFETCH(bool, ownBackground);
        QFETCH(bool, visible);
        QFETCH(int, pixelSize);

        // toLatin1() loses nothing, as the names in the table are plain ASCII; only the texts need
        // Unicode.
        const LabelWidget& label = program->label(name.toLatin1().constData());
        QCOMPARE(label.text(), text);
        QCOMPARE(label.geometry(), geometry);
        QCOMPARE(label.textColour(), textColour);
        QCOMPARE(label.hasOwnBackground(), ownBackground);
        // A label without its own background lets the client area show through, so its palette
        // colour is not checked.
        if (ownBackground)
            QCOMPARE(label.palette().color(QPalette::Window), lightBlue);
        // isVisible() is true only when the ancestors are shown too, so the rows expecting true
        // depend on the window shown in init().
        QCOMPARE(label.isVisible(), visible);

        // QFontInfo describes the font Qt really picked, while label.font() holds what was asked
        // for. Family, weight and slant are therefore checked on the resolved font, and the pixel
        // size on the request. Either family passes, so a machine needs only one of them.
        const QFontInfo font(label.font());
        QVERIFY2(font.family() == "Comic Sans MS" || font.family() == "Comic Neue", qPrintable(font.family()));
        // weight() returns an int, and QCOMPARE wants both sides of the same type, hence the cast.
        QCOMPARE(font.weight(), int(QFont::Bold));
        QVERIFY(!font.italic());
        QCOMPARE(label.font().pixelSize(), pixelSize);
    }

    void clicksRunTheirHandlers_data()
    {
        // A click on the place of a panel reaches whichever of its two labels is shown.
        QTest::addColumn<QStringList>("clicks");
        // The lists are complete: a panel label missing from "shown" must be hidden, and a timer
        // missing from "running" must be off.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("running");

        QTest::newRow("KAOS title starts KAOS")
            << QStringList{"KaosB"} << QStringList{"KaosD", "DepremB", "DirencB"} << QStringList{"KaosT"};
        QTest::newRow("DEPREM title starts DEPREM")
            << QStringList{"DepremB"} << QStringList{"KaosB", "DepremD", "DirencB"} << QStringList{"DepremT"};
        QTest::newRow("DİRENÇ title starts DİRENÇ")
            << QStringList{"DirencB"} << QStringList{"KaosB", "DepremB", "DirencD"} << QStringList{"DirencT"};
        // The second click names the title again, but by then the count is shown in that place and
        // takes it, which stops the panel.
        QTest::newRow("count stops its panel")
            << QStringList{"DirencB", "DirencB"} << QStringList{"KaosB", "DepremB", "DirencB"} << QStringList{};
        // Esit joins in only when KaosT and DepremT both run; the rows that start a single panel
        // do not list it.
        QTest::newRow("KAOS and DEPREM switch the monitor on")
            << QStringList{"KaosB", "DepremB"} << QStringList{"KaosD", "DepremD", "DirencB"}
            << QStringList{"KaosT", "DepremT", "Esit"};
        // Starting needs both panels, but stopping one is not enough to end Esit. After the third
        // click DepremT runs alone and Esit is still on; only the next row's fourth click ends it.
        QTest::newRow("the monitor runs on while one runs")
            << QStringList{"KaosB", "DepremB", "KaosB"} << QStringList{"KaosB", "DepremD", "DirencB"}
            << QStringList{"DepremT", "Esit"};
        QTest::newRow("stopping both switches it off") << QStringList{"KaosB", "DepremB", "KaosB", "DepremB"}
                                                       << QStringList{"KaosB", "DepremB", "DirencB"} << QStringList{};
        QTest::newRow("credit line starts KAOS")
            << QStringList{"Label1"} << QStringList{"KaosD", "DepremB", "DirencB"} << QStringList{"KaosT"};
    }

    void clicksRunTheirHandlers()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, running);

        for (const QString& name : clicks)
            program->click(name.toLatin1().constData());

        // Comparing with contains() checks both directions, so a label wrongly left visible fails
        // as surely as one wrongly hidden.
        for (const char* name : {"KaosB", "KaosD", "DepremB", "DepremD", "DirencB", "DirencD"})
            QVERIFY2(program->label(name).isVisible() == shown.contains(QLatin1String(name)), name);
        QVERIFY(program->label("Label1").isVisible());
        for (const auto& timer : program->window.timers()) {
            const QString name = toQString(timer->name());
            QVERIFY2(*timer->enabled() == running.contains(name), qPrintable(name));
            // The armed state is compared separately from the enabled one, so a timer that is
            // marked enabled but not armed, or the reverse, fails.
            QCOMPARE(timer->armed(), running.contains(name));
        }
        QVERIFY(program->errors.empty());
    }

    // KaosD is hidden from the start, so hiding KaosB leaves the panel without a visible label.
    void hiddenLabelsTakeNoClick()
    {
        // Both labels of the KAOS panel hidden: nothing there takes the click.
        QCOMPARE(program->seamLabel("KaosB").setVisible(false), Status::ok);

        program->click("KaosB");

        QVERIFY(!program->label("KaosD").isVisible());
        QVERIFY(!*program->timer("KaosT").enabled());
    }

    void onlyAWholeLeftClickCounts()
    {
        MainWidget& window = program->window.widget();
        // Taken once while the title is shown; every later press on the panel uses this same
        // point, 48, 32.
        const QPoint kaos = centreOf(program->label("KaosB"));

        clickAt(window, kaos, Qt::RightButton);
        QVERIFY(!*program->timer("KaosT").enabled());

        // Pressed on the title, released on the background.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, kaos);
        // The release at 3, 30 lies left of the title, which begins at x = 8, so press and release
        // do not share a label.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, freeStrips[0]);
        QVERIFY(!*program->timer("KaosT").enabled());

        // The point 92, 30 is in the gap between the KAOS panel, which ends at x = 88, and the
        // DEPREM panel, which begins at 96.
        clickAt(window, freeStrips[1]);
        QVERIFY(!*program->timer("KaosT").enabled());
        QVERIFY(!program->label("KaosD").isVisible());
    }

    void rightClickAnywhereOpensTheMenuThatCloses_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("at");  // a label, or empty for the background

        QTest::newRow("on the background") << QStringList{} << QString();
        QTest::newRow("on a title") << QStringList{} << "KaosB";
        // DepremD is hidden until DEPREM runs, so the row first clicks the title to bring the
        // count under the pointer.
        QTest::newRow("on a count") << QStringList{"DepremB"} << "DepremD";
        QTest::newRow("on the credit line") << QStringList{} << "Label1";
    }

    void rightClickAnywhereOpensTheMenuThatCloses()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, at);
        for (const QString& name : clicks)
            program->click(name.toLatin1().constData());
        ClientArea& area = program->window.clientArea();
        // The spy is connected before the right click, so a close request sent merely by opening
        // the menu would be counted and fail the check for 0 below.
        QSignalSpy closing(&area, &ClientArea::closeRequested);
        QMenu& menu = area.menu();

        clickAt(program->window.widget(), at.isEmpty() ? freeStrips[6] : centreOf(program->label(qPrintable(at))),
                Qt::RightButton);
        // The menu may appear only after further events, so this keeps processing them until it is
        // visible or the wait times out.
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.actions().size(), 1);
        QAction* close = menu.actions().constFirst();
        QCOMPARE(close->text(), QStringLiteral("Kapat"));
        // The right click itself acts on no panel.
        for (const auto& timer : program->window.timers())
            QCOMPARE(*timer->enabled(), clicks.contains(QStringLiteral("DepremB")) && timer->name() == "DepremT");
        QCOMPARE(closing.count(), 0);

        // The menu is a window of its own: the click goes to its handle, and actionGeometry() is
        // already in its coordinates.
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, menu.actionGeometry(close).center());
        QCOMPARE(closing.count(), 1);
        QTRY_VERIFY(!menu.isVisible());
    }

    void aDragOfTheBackgroundMovesAWindowWithoutFrame_data()
    {
        QTest::addColumn<bool>("unmanaged");
        QTest::addColumn<QString>("from");  // a label, or empty for the background
        QTest::addColumn<bool>("moves");

        QTest::newRow("unmanaged, from the background") << true << QString() << true;
        QTest::newRow("unmanaged, from a title: neither a move nor a click") << true << "KaosB" << false;
        QTest::newRow("managed: by its title bar alone") << false << QString() << false;
    }

    void aDragOfTheBackgroundMovesAWindowWithoutFrame()
    {
        QFETCH(bool, unmanaged);
        QFETCH(QString, from);
        QFETCH(bool, moves);
        // The client area in a window of its own, as over a fullscreen game, for this test only.
        struct Lent {
            // Borrows the client area from its owner. The destructor body runs before the member
            // window is destroyed, so the area is handed back in time; otherwise the dying window
            // would delete it as its child while the program still refers to it.
            ClientArea& area;
            QWidget& home;
            QWidget window{nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint};
            Lent(ClientArea& lent, QWidget& owner) : area(lent), home(owner)
            {
                // setParent() hides a widget, so show() must follow it.
                area.setParent(&window);
                area.show();
                window.setFixedSize(area.size());
                window.show();
            }
            ~Lent() { area.setParent(&home); }
        };
        // Filled only for the unmanaged rows. As a local it ends before cleanup(), also when a
        // check returns early, so the area goes home while the program still exists.
        std::optional<Lent> lent;
        if (unmanaged)
            lent.emplace(program->window.clientArea(), program->window.widget());
        QWidget& window = unmanaged ? lent->window : static_cast<QWidget&>(program->window.widget());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Room all round, since a window is kept on the screen.
        window.move(300, 200);
        // The window system may apply the move later, so the starting position is read only once
        // it has arrived.
        QTRY_COMPARE(window.pos(), QPoint(300, 200));
        const QPoint start = from.isEmpty() ? freeStrips[6] : centreOf(program->label(qPrintable(from)));
        const QPoint offset(-60, 40);
        const QPoint before = window.pos();

        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
        QTest::mouseMove(window.windowHandle(), start + offset);
        // Mouse positions are relative to the window, so the release below subtracts the distance
        // moved. From the background, 140, 3 plus the offset is 80, 43; a window that followed by
        // -60, 40 puts the release back at 140, 3, while one that stayed keeps 80, 43.
        QTRY_COMPARE(window.pos() - before, moves ? offset : QPoint());
        // Released where the pointer is now on screen.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, start + offset - (window.pos() - before));
        QCOMPARE(window.pos() - before, moves ? offset : QPoint());
        // In the row that starts on the KAOS title the release falls at -12, 72, outside the
        // label, so it must not count as a click.
        QVERIFY(!*program->timer("KaosT").enabled());
    }

    void keysDoNothing()
    {
        // Keys go to the platform window, so Qt passes them to whichever widget would get real key
        // strokes.
        QWindow* window = program->window.widget().windowHandle();
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_K})
            QTest::keyClick(window, key);
        for (const auto& timer : program->window.timers())
            QVERIFY(!*timer->enabled());
        QVERIFY(program->label("KaosB").isVisible());
    }

    void monitorPaintsTheFreeStrips()
    {
        MainWidget& window = program->window.widget();
        // Each call renders the whole window anew, children included. The position counts image
        // pixels, which match window coordinates at a device pixel ratio of 1.
        const auto colourAt = [&](QPoint at) { return window.grab().toImage().pixelColor(at); };
        for (const QPoint at : freeStrips)
            QCOMPARE(colourAt(at), black);
        // 30 to the right of the centre is 78, 32: still inside the title, whose right edge is at
        // 88, but clear of its letters.
        QCOMPARE(colourAt(centreOf(program->label("KaosB")) + QPoint(30, 0)), lightBlue);  // the title's own

        // KAOS 44 and DEPREM 39 lie within the window: light blue at the monitor's next tick.
        program->click("KaosB");
        program->click("DepremB");
        // Moves the program's own clock instead of sleeping; the wait on the next line then
        // processes events until the background has changed.
        program->clock.advance(std::chrono::milliseconds(100));
        QTRY_COMPARE(program->window.clientArea().background(), lightBlue);
        const QImage running = window.grab().toImage();
        for (const QPoint at : freeStrips)
            QCOMPARE(running.pixelColor(at), lightBlue);
        // The count labels let it show through around their digits.
        QCOMPARE(running.pixelColor(program->label("KaosD").geometry().topLeft() + QPoint(2, 2)), lightBlue);

        // Stopping both switches the monitor off and makes the window black again.
        program->click("DepremD");
        program->click("KaosD");
        // Grabbed without waiting, so the black background must be in place when the second click
        // returns.
        const QImage stopped = window.grab().toImage();
        for (const QPoint at : freeStrips)
            QCOMPARE(stopped.pixelColor(at), black);
    }

    // No click comes first, so both checks concern what happened while init() built and showed the
    // program.
    void loadPutsTheWindowOnTop()
    {
        QVERIFY(program->window.widget().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(program->host.lastResult != 0);
    }

private:
    // Null between cleanup() and the next init().
    std::unique_ptr<Program> program;
};

// Supplies a main() with a QApplication. The moc include after it is needed because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
