// SPDX-License-Identifier: MIT
// The footprint benchmark's like-for-like peer: the same job written plainly with Qt 6 Widgets.
// Three count labels, each on its own precise 1000 ms timer, started 0.3 s apart; a 100 ms
// timer that compares the KAOS and DEPREM counts and sets the background; the credit line; a
// beep through libcanberra on each of the last ten counts and on the wrap. It counts from the
// start, with no clicks.

#include <canberra.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace {

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using SoundContext = std::unique_ptr<ca_context, ContextDeleter>;

// When libcanberra cannot create a context this returns null, and the beep lambda in main tests
// for that, so the program then counts on in silence.
SoundContext makeSoundContext()
{
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return nullptr;
    return SoundContext(context);
}

// start is both the first count and the value shown after zero, so a full cycle takes start + 1
// ticks: 44 down to 0 is 45 seconds. The label and the timer are children of the window, which
// deletes them; these pointers own nothing.
struct Countdown {
    int start;
    int count;
    QLabel* label = nullptr;
    QTimer* timer = nullptr;
};

// Changes a copy of the label's palette and sets it back, because palette() gives a const
// reference. The colour set on the label itself holds when the window's palette changes later.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared before the window, so the context outlives the timers whose handlers play through
    // it.
    const SoundContext sound = makeSoundContext();
    const auto beep = [&] {
        // The property list is variadic and ends at the null pointer.
        if (sound)
            ca_context_play(sound.get(), 0, CA_PROP_EVENT_ID, "bell", nullptr);
    };

    QWidget window;
    window.setWindowTitle("same-job countdowns");
    window.setFixedSize(274, 88);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::black));

    QFont countFont("Comic Sans MS");
    countFont.setPointSizeF(26.25);
    countFont.setBold(true);
    std::array<Countdown, 3> countdowns{
        {{44, 44, nullptr, nullptr}, {39, 39, nullptr, nullptr}, {299, 299, nullptr, nullptr}}};
    int left = 8;
    int delay = 0;
    for (auto& countdown : countdowns) {
        countdown.label = new QLabel(QString::number(countdown.count), &window);
        countdown.label->setGeometry(left, 8, 81, 49);
        countdown.label->setFont(countFont);
        countdown.label->setAlignment(Qt::AlignCenter);
        setTextColour(countdown.label, Qt::cyan);
        countdown.timer = new QTimer(&window);
        countdown.timer->setTimerType(Qt::PreciseTimer);
        countdown.timer->setInterval(1000);
        // The handler keeps a reference to its array element, so the array must stay in place
        // while the timers run.
        QObject::connect(countdown.timer, &QTimer::timeout, [&countdown, &beep] {
            countdown.count = countdown.count == 0 ? countdown.start : countdown.count - 1;
            countdown.label->setText(QString::number(countdown.count));
            setTextColour(countdown.label, countdown.count < 10 ? Qt::red : Qt::cyan);
            // Sounds on 9 down to 0 and again on the wrap, eleven beeps a cycle.
            if (countdown.count < 10 || countdown.count == countdown.start)
                beep();
        });
        // The overload without arguments keeps the interval set above. Delays of 0, 300 and 600 ms
        // put the first ticks at about 1000, 1300 and 1600 ms.
        QTimer::singleShot(delay, Qt::PreciseTimer, countdown.timer, qOverload<>(&QTimer::start));
        left += 88;
        delay += 300;
    }

    auto* credit = new QLabel(QString::fromUtf8("MoRPiXeLaT @ Zümrütkaş"), &window);
    credit->setGeometry(56, 64, 169, 25);
    QFont creditFont("Comic Sans MS");
    creditFont.setPointSizeF(9.75);
    creditFont.setBold(true);
    credit->setFont(creditFont);
    credit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(credit, Qt::red);

    QTimer monitor;
    bool aligned = false;
    QObject::connect(&monitor, &QTimer::timeout, [&] {
        const int difference = countdowns[0].count - countdowns[1].count;
        // Holds for differences from -6 to 9. The opening counts give 44 - 39 = 5, so the first
        // check already changes the background; once the second count wraps, 4 - 39 = -35 changes
        // it back.
        const bool nowAligned = difference > -7 && difference < 10;
        // Sets the palette only on a change, which spares the window a restyle at each of the ten
        // checks a second.
        if (nowAligned != aligned) {
            aligned = nowAligned;
            window.setPalette(QPalette(aligned ? QColor(128, 128, 255) : QColor(Qt::black)));
        }
    });
    monitor.start(100);

    window.show();
    return QApplication::exec();
}
