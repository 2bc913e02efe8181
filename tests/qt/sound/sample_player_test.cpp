// SPDX-License-Identifier: MIT
// The sample player's dealings with the sound server, on a server in memory that answers when the
// test turns its loop: one connection and one upload serve every beep; a beep that the server
// cannot play is reported unheard at once and the next one mends what it can (the sound
// uploaded again, the connection made again); and nothing is held after the player ends.

#include "fake_pulse.h"
#include "toolkit/qt/sound/sample_player.h"

#include <QCoreApplication>
#include <QTest>

#include <cstring>

using namespace sayac::qt;
using sayac::qt::test::FakePulseServer;

namespace {

const std::string sampleName = "sayacomanya-bell";

// Ten seconds: a beep after another always finds it still sounding.
DecodedSound longSound()
{
    DecodedSound sound{100, 2, {}};
    for (int i = 0; i < 2000; ++i)
        sound.samples.push_back(static_cast<std::int16_t>(i * 7 - 5000));
    return sound;
}

std::vector<std::uint8_t> bytesOf(const DecodedSound& sound)
{
    std::vector<std::uint8_t> bytes(sound.samples.size() * sizeof(std::int16_t));
    std::memcpy(bytes.data(), sound.samples.data(), bytes.size());
    return bytes;
}

// One player on the fake server; unheard counts its reports, as the event loop delivers them.
struct Fixture {
    explicit Fixture(const char* cookieFile = nullptr)
        : player(std::make_unique<SamplePlayer>(
              server.library(), server.loop(), longSound(), [this] { ++unheard; }, cookieFile,
              [this] { return address; }))
    {
    }

    // The beep, then whatever it sets off on the server and on the caller's thread.
    void beep()
    {
        player->play();
        settle();
    }
    void settle()
    {
        server.run();
        QCoreApplication::sendPostedEvents();
    }

    FakePulseServer server;
    // Where the finder says the server is at the next connection.
    std::optional<QByteArray> address = QByteArray("unix:/run/test/native");
    int unheard = 0;
    std::unique_ptr<SamplePlayer> player;
};

}  // namespace

class SamplePlayerTest : public QObject {
    Q_OBJECT

private slots:
    void firstBeepConnectsUploadsAndPlays()
    {
        Fixture f;
        QCOMPARE(f.player->reachesServer(), std::nullopt);
        f.player->play();
        // Never on the caller's turn: the connection waits for the loop.
        QCOMPARE(f.server.connections, 0);
        f.settle();
        QCOMPARE(f.server.connections, 1);
        QCOMPARE(f.server.uploads, 1);
        QVERIFY(f.server.cache.at(sampleName) == bytesOf(longSound()));
        QCOMPARE(f.server.played, std::vector<std::string>{sampleName});
        QCOMPARE(f.player->reachesServer(), std::optional<bool>(true));
        QCOMPARE(f.unheard, 0);
        QCOMPARE(f.server.faults, std::vector<std::string>{});
    }

    // The later beeps are one request each; one that comes while the last still sounds cuts it short.
    void laterBeepsPlayFromTheCache()
    {
        Fixture f;
        f.beep();
        f.beep();
        f.beep();
        QCOMPARE(f.server.connections, 1);
        QCOMPARE(f.server.uploads, 1);
        QCOMPARE(f.server.played.size(), std::size_t{3});
        QCOMPARE(f.server.killed, (std::vector<std::uint32_t>{1, 2}));
        QCOMPARE(f.unheard, 0);
    }

    // Beeps asked for while the connection is under way wait for it, and sound once.
    void beepsDuringTheConnectionSoundOnce()
    {
        Fixture f;
        f.player->play();
        f.player->play();
        f.settle();
        QCOMPARE(f.server.connections, 1);
        QCOMPARE(f.server.played.size(), std::size_t{1});
    }

    void serverThatLostTheSoundGetsItAgain()
    {
        Fixture f;
        f.beep();
        f.server.forget(sampleName);
        f.beep();
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.uploads, 2);
        QVERIFY(f.server.cache.contains(sampleName));
        f.beep();
        QCOMPARE(f.server.played.size(), std::size_t{2});
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.connections, 1);
    }

    void failedUploadIsUnheardAndTriedAgain()
    {
        Fixture f;
        f.server.takesUploads = false;
        f.beep();
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.played.size(), std::size_t{0});
        QCOMPARE(f.player->reachesServer(), std::optional<bool>(false));
        f.server.takesUploads = true;
        f.beep();
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.uploads, 1);
        QCOMPARE(f.server.played.size(), std::size_t{1});
        // The failed connection went before the new one came.
        QCOMPARE(f.server.liveObjects(), 1);
        QCOMPARE(f.server.faults, std::vector<std::string>{});
    }

    void noServerEveryBeepIsUnheardAndTriesAgain()
    {
        Fixture f;
        f.server.answers = false;
        for (int beep = 1; beep <= 3; ++beep) {
            f.beep();
            QCOMPARE(f.unheard, beep);
            QCOMPARE(f.server.connections, beep);
            QCOMPARE(f.player->reachesServer(), std::optional<bool>(false));
        }
        QCOMPARE(f.server.liveObjects(), 1);
    }

    // The server ends and a new one starts, with the ending seen at different moments: between
    // two beeps, just before a beep (the connection already failed, the loop not yet told), or
    // in the middle of the upload.
    void serverThatGoesAwayAndComesBack_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("between beeps") << "between";
        QTest::newRow("just before a beep") << "before";
        QTest::newRow("during the upload") << "upload";
    }

    void serverThatGoesAwayAndComesBack()
    {
        QFETCH(QString, when);
        Fixture f;
        if (when == "upload") {
            f.player->play();
            // Connected, the upload under way.
            while (f.server.liveObjects() < 2)
                QVERIFY(f.server.step());
            f.server.goAway();
            f.settle();
        } else {
            f.beep();
            f.server.goAway();
            if (when == "between")
                f.settle();
            f.beep();
        }
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.player->reachesServer(), std::optional<bool>(false));
        const int connections = f.server.connections;
        const int uploads = f.server.uploads;

        f.server.comeBack();
        f.beep();
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.connections, connections + 1);
        QCOMPARE(f.server.uploads, uploads + 1);
        QVERIFY(f.server.cache.at(sampleName) == bytesOf(longSound()));
        QCOMPARE(f.server.played.back(), sampleName);
        QCOMPARE(f.player->reachesServer(), std::optional<bool>(true));
        QCOMPARE(f.server.faults, std::vector<std::string>{});
    }

    // Every connection goes to the address found for it, which is asked again each time; where
    // none is found, nothing connects and the beep is unheard at once, and the next beep asks again.
    void connectsOnlyToTheAddressFoundForIt()
    {
        Fixture f;
        f.address = std::nullopt;
        f.beep();
        QCOMPARE(f.unheard, 1);
        QCOMPARE(f.server.connections, 0);
        QCOMPARE(f.player->reachesServer(), std::optional<bool>(false));
        f.beep();
        QCOMPARE(f.unheard, 2);
        f.address = "unix:/run/user/1000/pulse/native";
        f.beep();
        QCOMPARE(f.unheard, 2);
        QCOMPARE(f.server.played.size(), 1U);
        f.server.goAway();
        f.address = "tcp:[::1]:4713";
        f.beep();
        f.server.comeBack();
        f.beep();
        QCOMPARE(f.server.addresses,
                 (std::vector<std::string>{"unix:/run/user/1000/pulse/native", "tcp:[::1]:4713", "tcp:[::1]:4713"}));
        QCOMPARE(f.server.faults, std::vector<std::string>{});
    }

    // Every connection reads the given cookie file, before it connects; without one, none is set.
    void cookieFileOnEveryConnection()
    {
        Fixture given("/dev/urandom");
        given.beep();
        given.server.goAway();
        given.server.comeBack();
        given.settle();
        given.beep();
        QCOMPARE(given.server.connections, 2);
        QCOMPARE(given.server.cookieFiles, (std::vector<std::string>{"/dev/urandom", "/dev/urandom"}));
        QCOMPARE(given.server.faults, std::vector<std::string>{});

        Fixture none;
        none.beep();
        QCOMPARE(none.server.cookieFiles, std::vector<std::string>{});
    }

    // Whatever state it is in, the player leaves no connection or upload behind, and no answer
    // that comes after it finds it.
    void endsHoldingNothing_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("before the first beep") << -1;
        QTest::newRow("with the connection asked for") << 0;
        QTest::newRow("connecting") << 1;
        QTest::newRow("uploading") << 4;
        QTest::newRow("ready") << 1000;
    }

    void endsHoldingNothing()
    {
        QFETCH(int, steps);
        Fixture f;
        if (steps >= 0)
            f.player->play();
        for (int step = 0; step < steps; ++step)
            f.server.step();
        f.player.reset();
        f.settle();
        QCOMPARE(f.server.liveObjects(), 0);
        QCOMPARE(f.unheard, 0);
        QCOMPARE(f.server.faults, std::vector<std::string>{});
    }
};

QTEST_MAIN(SamplePlayerTest)
#include "sample_player_test.moc"
