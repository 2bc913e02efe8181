// SPDX-License-Identifier: MIT
// What the window repaints: only what changed, so that it costs nothing beside a game while the
// monitor writes the same background ten times a second.

#include "test_support.h"

#include "toolkit/fake/fake_desktop.h"
#include "toolkit/qt/to_qt.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>

using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

namespace {

// Every paint event of the window and its labels, with the region it paints.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget& window)
    {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    QRegion regionOf(const QObject* widget) const
    {
        const auto found = painted_.find(widget);
        return found == painted_.end() ? QRegion() : found->second;
    }

    bool paintedOnly(std::initializer_list<const QObject*> widgets) const
    {
        for (const auto& [widget, region] : painted_)
            if (std::find(widgets.begin(), widgets.end(), widget) == widgets.end() && !region.isEmpty())
                return false;
        return true;
    }
    int paintsOf(const QObject* widget) const
    {
        const auto found = paints_.find(widget);
        return found == paints_.end() ? 0 : found->second;
    }
    void clear()
    {
        painted_.clear();
        paints_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted_[watched] += static_cast<QPaintEvent*>(event)->region();
            ++paints_[watched];
        }
        return false;
    }

private:
    std::map<const QObject*, QRegion> painted_;
    std::map<const QObject*, int> paints_;
};

// Lets the pending repaints happen.
void settle() { QTest::qWait(50); }

}  // namespace

class RepaintTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program = std::make_unique<Program>();
        QVERIFY(program->exposed());
        // KAOS shown running: its count label is on screen. The clock stands still, so no tick
        // repaints anything behind the test's back.
        program->click("KaosB");
        QVERIFY(program->label("KaosD").isVisible());
        settle();
        log = std::make_unique<PaintLog>(program->window.widget());
    }
    void cleanup()
    {
        log.reset();
        program.reset();
    }

    void sameBackgroundRepaintsNothing()
    {
        for (int i = 0; i < 10; ++i)
            QCOMPARE(program->window.setBackground(colours::black), Status::ok);
        settle();
        QVERIFY(log->paintedOnly({}));
    }

    void newBackgroundRepaintsTheWholeWindow()
    {
        QCOMPARE(program->window.setBackground(colours::lightBlue), Status::ok);
        QCOMPARE(program->window.setBackground(colours::lightBlue), Status::ok);
        settle();
        // All of it but the titles, which paint their own background over it.
        QRegion behindTitles(0, 0, 274, 88);
        behindTitles -= program->label("DepremB").geometry();
        behindTitles -= program->label("DirencB").geometry();
        QCOMPARE(log->regionOf(&program->window.clientArea()), behindTitles);
        QVERIFY(!log->regionOf(&program->label("KaosD")).isEmpty());  // its digits over the new colour
    }

    void countChangeRepaintsItsOwnLabel_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("repaints");

        QTest::newRow("new count") << QByteArray("43") << false << true;
        QTest::newRow("new count turning red") << QByteArray("9") << true << true;
        QTest::newRow("same count and colour") << QByteArray("44") << false << false;
        QTest::newRow("same count, new colour") << QByteArray("44") << true << true;
    }

    void countChangeRepaintsItsOwnLabel()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, red);
        QFETCH(bool, repaints);

        Label& count = program->seamLabel("KaosD");
        QCOMPARE(count.setText(text.toStdString()), Status::ok);
        QCOMPARE(count.setTextColour(red ? colours::red : colours::cyan), Status::ok);
        settle();

        const LabelWidget& label = program->label("KaosD");
        QCOMPARE(!log->regionOf(&label).isEmpty(), repaints);
        // The window behind a label without its own background paints that label's place only.
        const QRegion behind = log->regionOf(&program->window.clientArea());
        QVERIFY(behind.isEmpty() || label.geometry().contains(behind.boundingRect()));
        QVERIFY(log->paintedOnly({&label, &program->window.clientArea()}));
    }

    void stallCatchesUpInOneRepaint()
    {
        // KAOS and DEPREM run, then the thread is held for 290 s (the process was stopped): the
        // catch-up crosses several red stretches of both and 2900 monitor checks. The test double
        // delivers every missed tick in order at once; the window must end where it does.
        fake::FakeDesktop desktop(design::form1);
        Form1 form(desktop.window(), desktop);
        desktop.load();
        QVERIFY(desktop.click("KaosB"));
        QVERIFY(desktop.click("DepremB"));
        desktop.hold(std::chrono::seconds(290));

        program->click("DepremB");
        settle();
        log->clear();
        const int beepsBefore = program->host.beeps;
        program->clock.advance(std::chrono::seconds(290));
        QTRY_COMPARE(QString::fromStdString(*program->seamLabel("KaosD").text()),
                     QString::fromStdString(desktop.label("KaosD").shownText()));
        settle();

        for (const char* name : {"KaosD", "DepremD"}) {
            QCOMPARE(QString::fromStdString(*program->seamLabel(name).text()),
                     QString::fromStdString(desktop.label(name).shownText()));
            QCOMPARE(program->label(name).textColour(), toQColor(desktop.label(name).textColour()));
        }
        QCOMPARE(program->window.clientArea().background(), toQColor(desktop.window().background()));
        const int beeps = program->host.beeps - beepsBefore;
        QCOMPARE(beeps, static_cast<int>(desktop.beeps().size()));
        const int kaosPaints = log->paintsOf(&program->label("KaosD"));
        const int depremPaints = log->paintsOf(&program->label("DepremD"));
        const int windowPaints = log->paintsOf(&program->window.clientArea());
        std::printf("290 s caught up: %d beeps asked for; paint events: KaosD %d, DepremD %d, window %d\n", beeps,
                    kaosPaints, depremPaints, windowPaints);
        QCOMPARE(kaosPaints, 1);
        QCOMPARE(depremPaints, 1);
        QVERIFY(windowPaints <= 1);
        QVERIFY(program->errors.empty());
    }

    // The window's look, label by label, is what a plain QLabel of the same design draws over
    // the same colour: the drawing a label copies from is no approximation of it.
    void aLabelLooksAsAPlainLabelDrawsIt_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("lightBlue");

        QTest::newRow("a count on black") << QByteArray("KaosD") << QByteArray("44") << false << false;
        QTest::newRow("a count on light blue") << QByteArray("KaosD") << QByteArray("38") << false << true;
        QTest::newRow("a red count") << QByteArray("KaosD") << QByteArray("9") << true << true;
        QTest::newRow("a title with its own background")
            << QByteArray("DirencB") << QByteArray("DİRENÇ") << false << true;
        QTest::newRow("the credit line") << QByteArray("Label1") << QByteArray("MoRPiXeLaT @ Zümrütkaş") << false
                                         << false;
    }

    void aLabelLooksAsAPlainLabelDrawsIt()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, text);
        QFETCH(bool, red);
        QFETCH(bool, lightBlue);

        Label& seam = program->seamLabel(name.constData());
        QCOMPARE(seam.setText(text.toStdString()), Status::ok);
        if (red)
            QCOMPARE(seam.setTextColour(colours::red), Status::ok);
        const QColor behind = toQColor(lightBlue ? colours::lightBlue : colours::black);
        // Twice there and back, so that the drawing shown is one kept from before.
        for (int flip = 0; flip < 4; ++flip) {
            QCOMPARE(program->window.setBackground((flip % 2 == 1) == lightBlue ? colours::lightBlue : colours::black),
                     Status::ok);
            settle();
        }

        const LabelWidget& label = program->label(name.constData());
        const QImage shown = program->window.clientArea().grab(label.geometry()).toImage();

        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setAlignment(label.alignment());
        plain.setFont(label.font());
        QPalette colours = label.palette();
        if (!label.hasOwnBackground())
            colours.setColor(QPalette::Window, behind);
        plain.setPalette(colours);
        plain.setAutoFillBackground(true);
        plain.setText(label.text());
        plain.resize(label.size());
        const QImage expected = plain.grab().toImage().convertToFormat(shown.format());

        QCOMPARE(shown.size(), expected.size());
        QVERIFY(shown == expected);
    }

    // The background flips every second at the band's edge: each label is drawn once on each
    // colour, and copied from then on until its text changes.
    void flipsCopyWhatWasDrawn()
    {
        const LabelWidget& count = program->label("KaosD");
        const LabelWidget& credit = program->label("Label1");
        const int countBefore = count.textDrawings();
        const int creditBefore = credit.textDrawings();
        for (int flip = 0; flip < 10; ++flip) {
            QCOMPARE(program->window.setBackground(flip % 2 ? colours::black : colours::lightBlue), Status::ok);
            settle();
        }
        QVERIFY(!log->regionOf(&count).isEmpty());
        // Already drawn on black before.
        QCOMPARE(count.textDrawings() - countBefore, 1);
        QCOMPARE(credit.textDrawings() - creditBefore, 1);
        QCOMPARE(program->seamLabel("KaosD").setText("43"), Status::ok);
        settle();
        QCOMPARE(program->window.setBackground(colours::lightBlue), Status::ok);
        settle();
        QCOMPARE(count.textDrawings() - countBefore, 3);  // a new text is drawn again on each colour
        QCOMPARE(credit.textDrawings() - creditBefore, 1);
    }

private:
    std::unique_ptr<Program> program;
    std::unique_ptr<PaintLog> log;
};

QTEST_MAIN(RepaintTest)
#include "repaint_test.moc"
