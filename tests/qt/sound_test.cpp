// Where the alert sound's file comes from: the sound theme's lookup, done by the program itself
// so that nothing writes a cache, must find what the desktop finds. Its decoding must give the
// file's samples, and with no sound server the alert must find that out without waiting.

#include "toolkit/qt/alert_sound.h"
#include "toolkit/qt/sound_decoder.h"
#include "toolkit/qt/sound_theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

using namespace sayac::qt;

namespace {

// Writes the files of a data directory tree: "path" or "path=contents".
void makeTree(const QString& root, const QStringList& files)
{
    for (const QString& entry : files) {
        // Only the first '=' splits path from contents, so an index.theme entry keeps those in
        // "Name=Default" and "Directories=stereo".
        const auto equals = entry.indexOf(u'=');
        const QString path = root + u'/' + (equals < 0 ? entry : entry.left(equals));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failing check returns from this helper alone. The calling test is marked as failed but
        // carries on with an incomplete tree.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An entry without '=' leaves an empty file, which is enough for the lookup cases because
        // they compare paths. In contents, a backslash followed by 'n' becomes a real newline, so
        // a whole index fits in one string.
        if (equals >= 0)
            file.write(entry.mid(equals + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")).toUtf8());
    }
}

// Environment variables for one test, put back as they were when it ends: a HOME left pointing
// into a removed folder is made again by whatever writes there later (fontconfig at exit).
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // A copy would restore the same variables a second time, possibly over values set since.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Newest first, so that a variable set twice ends with its oldest value: with "/home/u"
        // saved, then "/a", the loop puts back "/a" and finally "/home/u".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

    // Saves the old value before overwriting it. The name is kept as a bare pointer, so it must
    // outlive this object, as a string literal does.
    void set(const char* name, const QByteArray& value)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }

private:
    // In the order of the set() calls. An empty optional means the variable was not set, which
    // differs from set to an empty value.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Turns a lookup result into text that a data row can hold. The temporary folder has a new name on
// every run, so it is replaced by ROOT.
QString describe(const SoundLookup& found, const QString& root)
{
    if (const auto* file = std::get_if<SoundFile>(&found))
        return QString(file->path).replace(root, QStringLiteral("ROOT"));
    return std::holds_alternative<SoundDisabled>(found) ? QStringLiteral("disabled") : QStringLiteral("missing");
}

// Lists stereo only, which the row with a mono directory relies on. makeTree turns the escaped \n
// into line breaks.
const QString freedesktop = QStringLiteral(
    "share/sounds/freedesktop/index.theme=[Sound Theme]\\nName=Default\\nDirectories=stereo\\n[stereo]\\n"
    "OutputProfile=stereo");
// Lists 5.1 ahead of stereo, so taking the first listed directory without looking at its
// OutputProfile would give the wrong file.
const QString ocean =
    QStringLiteral("home/sounds/ocean/index.theme=[Sound Theme]\\nInherits=deep\\nDirectories=5.1,stereo\\n[5.1]\\n"
                   "OutputProfile=5.1\\n[stereo]\\nOutputProfile=stereo");
// Inherits from ocean, which inherits from this theme: a lookup that did not remember the themes
// it had visited would never end.
const QString deep =
    QStringLiteral("share/sounds/deep/index.theme=[Sound Theme]\\nInherits=ocean\\nDirectories=stereo");

// A 16-bit PCM WAV file, written byte by byte so that the decoder is checked against the format
// rather than against the library that reads it.
QByteArray wav(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    QByteArray bytes;
    const auto put32 = [&bytes](std::uint32_t value) {
        // Swapping the value first and then copying its bytes as they lie in memory gives
        // little-endian output on any host.
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    };
    const auto put16 = [&bytes](std::uint16_t value) {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&value), 2);
    };
    // Size in bytes, two per sample. The vector holds the values of all channels, so channels are
    // not multiplied in again.
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    bytes.append("RIFF");
    // Everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk with its header, 8 of
    // the data chunk's header, then the samples. Six samples give 36 + 12 = 48.
    put32(36 + data);
    bytes.append("WAVEfmt ");
    put32(16);
    // Format 1 is uncompressed PCM.
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    bytes.append("data");
    put32(data);
    // The cast keeps the bit pattern, so -1 is written as 0xFFFF.
    for (const std::int16_t sample : samples)
        put16(static_cast<std::uint16_t>(sample));
    return bytes;
}

// A tone in Ogg Vorbis, the format of the freedesktop theme, written through libsndfile.
bool writeVorbisTone(const QString& path, int rate, int channels, int frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Interleaved: the value for a channel of a frame is at frame * channels + channel. Every
    // channel gets the same 440 Hz tone at half of full scale.
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<std::size_t>(frame * channels + channel)] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * frame / rate));
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // The close comes first in the condition so that it runs even after a failed write. It also
    // finishes the file, so its result counts too.
    return sf_close(file) == 0 && written;
}

void writeFile(const QString& path, const QByteArray& contents)
{
    // Closed when the function returns, so the contents are on disk before a test decodes the
    // file. The folder must already exist.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row, fetching the columns by name.
class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void bellOfTheTheme_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");

        // The lookup always asks for "ocean", which this tree lacks, so the default theme has to
        // answer.
        QTest::newRow("the default theme") << QStringList{freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                           << "ROOT/share/sounds/freedesktop/stereo/bell.oga";
        // The order of the data directories decides here, although the shared copy has a different
        // extension.
        QTest::newRow("the user's copy comes first")
            << QStringList{freedesktop, "share/sounds/freedesktop/stereo/bell.oga", ocean,
                           "home/sounds/ocean/stereo/bell.wav", "share/sounds/ocean/stereo/bell.oga"}
            << "ROOT/home/sounds/ocean/stereo/bell.wav";
        QTest::newRow("another output profile is passed over")
            << QStringList{ocean, "home/sounds/ocean/5.1/bell.oga", "home/sounds/ocean/stereo/bell.ogg"}
            << "ROOT/home/sounds/ocean/stereo/bell.ogg";
        QTest::newRow("inherited, through a loop of themes")
            << QStringList{ocean, deep, "share/sounds/deep/stereo/bell.oga"}
            << "ROOT/share/sounds/deep/stereo/bell.oga";
        QTest::newRow("from the freedesktop theme when the theme has none")
            << QStringList{ocean, deep, freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
            << "ROOT/share/sounds/freedesktop/stereo/bell.oga";
        QTest::newRow("unthemed last") << QStringList{ocean, "share/sounds/bell.wav"} << "ROOT/share/sounds/bell.wav";
        // The .disabled file ends the search: the bell in the freedesktop theme must not be used
        // instead.
        QTest::newRow("turned off by the theme") << QStringList{ocean, "home/sounds/ocean/stereo/bell.disabled",
                                                                freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                                 << "disabled";
        QTest::newRow("a directory the index does not list")
            << QStringList{freedesktop, "share/sounds/freedesktop/mono/bell.oga"} << "missing";
        // The sound file exists, but without an index.theme its folder does not count as a theme.
        QTest::newRow("no theme at all") << QStringList{"share/sounds/freedesktop/stereo/bell.oga"} << "missing";
    }

    void bellOfTheTheme()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        makeTree(root.path(), files);
        // In order of precedence, the user's directory first. The lookup finds "sounds" beneath
        // each.
        const QStringList dataDirs{root.path() + "/home", root.path() + "/share"};
        QCOMPARE(describe(findThemeSound("bell", "ocean", dataDirs), root.path()), found);
    }

    void dataDirectories_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("dataDirs");
        QTest::addColumn<QStringList>("dirs");

        QTest::newRow("defaults") << QByteArray("/home/u") << QByteArray() << QByteArray()
                                  << QStringList{"/home/u/.local/share", "/usr/local/share", "/usr/share"};
        QTest::newRow("set") << QByteArray("/home/u") << QByteArray("/d") << QByteArray("/a:/b")
                             << QStringList{"/d", "/a", "/b"};
        // "d" is dropped in favour of the default under the home. "a::/b" splits into "a", an
        // empty entry and "/b", of which only "/b" is absolute.
        QTest::newRow("relative entries are ignored") << QByteArray("/home/u") << QByteArray("d") << QByteArray("a::/b")
                                                      << QStringList{"/home/u/.local/share", "/b"};
        // With neither a home nor a data home there is no user directory to list, rather than one
        // built from an empty path.
        QTest::newRow("no home") << QByteArray() << QByteArray() << QByteArray("/b") << QStringList{"/b"};
    }

    void dataDirectories()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, dataDirs);
        QFETCH(QStringList, dirs);
        QCOMPARE(soundDataDirs(home, dataHome, dataDirs), dirs);
    }

    void decodesWav_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<std::vector<std::int16_t>>("samples");

        // Includes both ends of the 16-bit range, so any scaling or clipping in the decoder would
        // show.
        QTest::newRow("mono") << 8000 << 1 << std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 1234};
        QTest::newRow("stereo, channels interleaved")
            << 44100 << 2 << std::vector<std::int16_t>{100, -100, 200, -200, 32767, -32768};
    }

    void decodesWav()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(std::vector<std::int16_t>, samples);
        QTemporaryDir dir;
        const QString path = dir.filePath("bell.wav");
        writeFile(path, wav(rate, channels, samples));
        const std::optional<DecodedSound> sound = decodeSound(path);
        QVERIFY(sound.has_value());
        QCOMPARE(sound->rate, rate);
        QCOMPARE(sound->channels, channels);
        QCOMPARE(sound->samples, samples);
    }

    void decodesVorbis()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bell.oga");
        constexpr int rate = 44100;
        // An odd count, so samples added to round up the end of the stream would fail the size
        // check below.
        constexpr int frames = 6151;
        QVERIFY(writeVorbisTone(path, rate, 2, frames));
        const std::optional<DecodedSound> sound = decodeSound(path);
        QVERIFY(sound.has_value());
        QCOMPARE(sound->rate, rate);
        QCOMPARE(sound->channels, 2);
        // Counts the values of both channels, 12302, while the duration below counts frames: about
        // 0.139 s.
        QCOMPARE(sound->samples.size(), std::size_t{2 * frames});
        QVERIFY(std::abs(sound->seconds() - 6151.0 / 44100) < 1e-9);
        // Lossy, but the tone's loudness and its silence-free middle survive.
        std::int16_t peak = 0;
        for (const std::int16_t sample : sound->samples)
            peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(sample)));
        // Half of full scale is about 16384; the margins on both sides allow for the lossy coding.
        QVERIFY2(peak > 14000 && peak < 19000, qPrintable(QString::number(peak)));
    }

    void refusesWhatIsNoSound_data()
    {
        QTest::addColumn<QByteArray>("contents");

        QTest::newRow("text") << QByteArray("[Sound Theme]\nName=Default\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a WAV without samples") << wav(44100, 2, {});
        // The header is 44 bytes long, so 30 bytes end inside the fmt chunk, before the data chunk
        // begins.
        QTest::newRow("a WAV cut short in its header") << wav(44100, 2, {1, 2, 3, 4}).left(30);
    }

    void refusesWhatIsNoSound()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath("bell.wav");
        writeFile(path, contents);
        QVERIFY(!decodeSound(path).has_value());
        // A file that does not exist gives the same empty result as one that cannot be decoded.
        QVERIFY(!decodeSound(dir.filePath("missing.oga")).has_value());
    }

    // A bell to play and no server to play it: the first beep returns at once, and the alert
    // learns that the X bell stands in; so do the beeps after it.
    void withoutSoundServerTheBeepsFallBack()
    {
        QTemporaryDir root;
        makeTree(root.path(), {freedesktop, "share/sounds/freedesktop/stereo/bell.wav"});
        // makeTree has created the folder and an empty bell.wav; this replaces it with two stereo
        // frames that can be decoded.
        writeFile(root.filePath("share/sounds/freedesktop/stereo/bell.wav"), wav(44100, 2, {1000, -1000, 2000, -2000}));
        QDir().mkpath(root.filePath("home"));
        // Declared after root, so the variables are restored before the folder they point into is
        // removed.
        ScopedEnvironment environment;
        environment.set("HOME", QFile::encodeName(root.filePath("home")));
        environment.set("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        environment.set("XDG_DATA_DIRS", QFile::encodeName(root.filePath("share")));
        // No socket exists at this path, so connecting fails even on a machine with a running
        // sound server.
        environment.set("PULSE_SERVER", "unix:" + QFile::encodeName(root.filePath("no-server")));

        AlertSound sound;
        // Empty means not yet known: creating the object does not settle the question, the first
        // play() does.
        QVERIFY(!sound.hasSoundServer().has_value());
        for (int beep = 0; beep < 3; ++beep) {
            sound.play();
            // Runs the event loop while it waits, so an answer that arrives after play() has
            // returned is seen. Later rounds check that the answer stays false.
            QTRY_COMPARE_WITH_TIMEOUT(sound.hasSoundServer(), std::optional<bool>(false), 10000);
        }
    }
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
