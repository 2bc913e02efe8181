// SPDX-License-Identifier: MIT
// The naive way of writing the window, as the footprint benchmark's peer: three count labels,
// one 1000 ms QTimer that counts all three down and one 100 ms QTimer that colours the
// background; it counts from the start, with no clicks.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

struct Countdown {
    int cycle;
    int count;
    QLabel* label = nullptr;
};

void show(const Countdown& countdown)
{
    countdown.label->setText(QString::number(countdown.count));
    QPalette palette = countdown.label->palette();
    palette.setColor(QPalette::WindowText, countdown.count <= 9 ? Qt::red : Qt::cyan);
    countdown.label->setPalette(palette);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("naive countdowns");
    window.setFixedSize(274, 88);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::black));

    std::array<Countdown, 3> countdowns{{{45, 44}, {40, 39}, {300, 299}}};
    QFont font("Comic Sans MS");
    font.setPixelSize(35);
    font.setBold(true);
    int left = 8;
    for (auto& countdown : countdowns) {
        countdown.label = new QLabel(&window);
        countdown.label->setGeometry(left, 8, 81, 49);
        countdown.label->setFont(font);
        countdown.label->setAlignment(Qt::AlignCenter);
        show(countdown);
        left += 88;
    }

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (auto& countdown : countdowns) {
            countdown.count = countdown.count == 0 ? countdown.cycle - 1 : countdown.count - 1;
            show(countdown);
        }
    });
    tick.start(1000);

    QTimer monitor;
    bool close = false;
    QObject::connect(&monitor, &QTimer::timeout, [&] {
        const int difference = countdowns[0].count - countdowns[1].count;
        const bool nowClose = difference > -7 && difference < 10;
        if (nowClose != close) {
            close = nowClose;
            window.setPalette(QPalette(close ? QColor(0xad, 0xd8, 0xe6) : QColor(Qt::black)));
        }
    });
    monitor.start(100);

    window.show();
    return QApplication::exec();
}
