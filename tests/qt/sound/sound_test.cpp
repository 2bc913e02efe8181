// SPDX-License-Identifier: MIT
// Where the alert sound's file comes from: the sound theme's lookup, done by the program itself
// so that nothing writes a cache, must find what the desktop finds, and pass over what anyone
// who can write to the desktop's folders may have put there. Its decoding must give the file's
// samples, and with no sound server the alert must find that out without waiting.

#include "toolkit/qt/sound/alert_sound.h"
#include "toolkit/qt/sound/pulse_cookie.h"
#include "toolkit/qt/sound/sound_decoder.h"
#include "toolkit/qt/sound/sound_server.h"
#include "toolkit/qt/sound/sound_theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <QElapsedTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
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
        // Only the first equals sign splits an entry, so contents such as Name=Default keep
        // theirs. An entry without one leaves an empty file.
        const auto equals = entry.indexOf(u'=');
        const QString path = root + u'/' + (equals < 0 ? entry : entry.left(equals));
        // QFile::open makes no folders, so the parents must be there first; mkpath also succeeds
        // where they already are.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // QVERIFY returns from this helper alone: the test is marked as failed, but its caller
        // goes on with the tree as far as it was written.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The theme constants hold a backslash and an n as two characters, and each such pair
        // becomes a line end here.
        if (equals >= 0)
            file.write(entry.mid(equals + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")).toUtf8());
    }
}

// Environment variables for one test, put back as they were when it ends: a HOME left pointing
// into a removed folder is made again by whatever writes there later (fontconfig at exit).
class ScopedEnvironment {
public:
    // Declaring the copy constructor, even as deleted, takes away the implicit default
    // constructor, so it has to be asked for.
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Backwards, because a name set twice is saved twice. With HOME at /a, then set to /b and
        // /c, the saved values are /a and /b; undoing them last first ends at /a, while the other
        // way round would leave /b.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

    // The old value has to be saved before the new one is put. An unset variable is kept as
    // nullopt, apart from one set to nothing, so that the destructor unsets it rather than leaving
    // it empty.
    void set(const char* name, const QByteArray& value)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }

private:
    // Only the pointer to the name is kept, so a name must outlive this object; the string
    // literals passed in the tests do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Turns a lookup's result into text that a table can hold. The temporary folder has another name
// on each run, so it is replaced by ROOT, in a copy because QString::replace changes the string it
// is called on.
QString describe(const SoundLookup& found, const QString& root)
{
    if (const auto* file = std::get_if<SoundFile>(&found))
        return QString(file->path).replace(root, QStringLiteral("ROOT"));
    return std::holds_alternative<SoundDisabled>(found) ? QStringLiteral("disabled") : QStringLiteral("missing");
}

// An entry for makeTree, path and contents in one string. Its theme lists a single directory,
// stereo, so a bell in another folder of the theme does not count.
const QString freedesktop = QStringLiteral(
    "share/sounds/freedesktop/index.theme=[Sound Theme]\\nName=Default\\nDirectories=stereo\\n[stereo]\\n"
    "OutputProfile=stereo");
// Lists 5.1 ahead of stereo, so that a lookup which took the first listed directory without regard
// to its output profile would give the wrong bell.
const QString ocean =
    QStringLiteral("home/sounds/ocean/index.theme=[Sound Theme]\\nInherits=deep\\nDirectories=5.1,stereo\\n[5.1]\\n"
                   "OutputProfile=5.1\\n[stereo]\\nOutputProfile=stereo");
// Names ocean as its parent while ocean names deep, so a lookup that followed Inherits without
// remembering where it had been would never end. Its stereo directory is listed but has no section
// of its own, and a bell in it is still expected to be found.
const QString deep =
    QStringLiteral("share/sounds/deep/index.theme=[Sound Theme]\\nInherits=ocean\\nDirectories=stereo");

// A 16-bit PCM WAV file, written byte by byte so that the decoder is checked against the format
// rather than against the library that reads it. The header may claim another length of data.
QByteArray wav(std::uint32_t rate, int channels, const std::vector<std::int16_t>& samples,
               std::optional<std::uint32_t> claimedDataBytes = std::nullopt)
{
    QByteArray bytes;
    // WAV numbers are little-endian. Converting the value before its bytes are copied gives the
    // same file on a host of either byte order.
    const auto put32 = [&bytes](std::uint32_t value) {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    };
    const auto put16 = [&bytes](std::uint16_t value) {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&value), 2);
    };
    // Two bytes a sample, counted over all channels, unless the caller claims another length.
    const auto data = claimedDataBytes.value_or(static_cast<std::uint32_t>(samples.size() * 2));
    bytes.append("RIFF");
    // After this field come 36 bytes of header: 4 for WAVE, 24 for the format chunk and 8 for the
    // head of the data chunk. The sum is unsigned and wraps for a huge claim: 0xFFFFFFF0 + 36 is
    // stored as 20.
    put32(36 + data);
    bytes.append("WAVEfmt ");
    // The format chunk: its length of 16 bytes, format 1 for PCM, channels, rate, bytes a second,
    // bytes a frame and bits a sample, in the order the format fixes.
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(rate);
    // A hostile header can claim more bytes a second than the field holds: 2,000,000,000 Hz with 8
    // channels is 32,000,000,000, of which the low 32 bits, 1,935,228,928, are stored.
    put32(static_cast<std::uint32_t>(std::uint64_t{rate} * static_cast<std::uint64_t>(channels) * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    bytes.append("data");
    put32(data);
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (const std::int16_t sample : samples)
        put16(static_cast<std::uint16_t>(sample));
    return bytes;
}

// A tone in Ogg Vorbis, the format of the freedesktop theme, written through libsndfile.
bool writeVorbisTone(const QString& path, int rate, int channels, int frames)
{
    // For writing, libsndfile takes the rate, channels and format from this structure, so it must
    // be filled before sf_open.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Samples are interleaved, one for each channel in turn, and every channel gets the same 440
    // Hz tone. Its amplitude of 0.5 is about 16,384 in 16 bits, the figure that decodesVorbis
    // allows a margin around.
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<std::size_t>(frame * channels + channel)] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * frame / rate));
    // sf_writef_float counts frames, not single samples, so its result is compared with frames.
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // The close comes first in the condition, so the file is closed even after a short write, and
    // a failure while the last data is flushed counts too.
    return sf_close(file) == 0 && written;
}

// Writes the bytes as they are, without the line end replacement of makeTree, so that binary
// contents survive.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

// Puts something hostile at a path of the data directory tree of a test.
using Plant = std::function<void(const QString& path)>;

Plant contents(const QByteArray& bytes)
{
    // The bytes are captured by value because the plant runs in the test function, after the
    // locals of the function that built the table are gone.
    return [bytes](const QString& path) { writeFile(path, bytes); };
}
Plant fifo()
{
    // Opening a FIFO for reading normally waits until something opens it for writing, and here
    // nothing does, so a lookup that simply opened it would hang.
    return [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
}
Plant link(const QString& target)
{
    // The target is stored as given and is resolved from the link's own folder. So index.theme
    // linked to index.theme points at itself, and ../../elsewhere.theme from
    // home/sounds/freedesktop leads to home/elsewhere.theme.
    return [target](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(QFile::link(target, path));
    };
}
Plant folder()
{
    return [](const QString& path) { QVERIFY(QDir().mkpath(path)); };
}
// These bytes, then a hole up to a gigabyte: nothing on the disk, all of it to a reader.
Plant sparse(const QByteArray& start)
{
    // The start is written first because the resize needs a file that exists and keeps what it
    // already holds.
    return [start](const QString& path) {
        writeFile(path, start);
        QVERIFY(QFile::resize(path, qint64{1} << 30));
    };
}
Plant vorbisTone(int seconds)
{
    // Ten seconds make 441,000 frames, or 1,764,000 bytes as two channels of 16-bit samples, far
    // above the 600 KiB that the table already expects to be refused.
    return [seconds](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(writeVorbisTone(path, 44100, 2, 44100 * seconds));
    };
}

// The path is relative to the test's root, because the rows are built before there is a temporary
// folder; the test passes the plant the full path.
struct Hostile {
    QString path;
    Plant plant;
};

// Holds real line ends, since it is written by writeFile and not by makeTree.
const QByteArray themeIndex = "[Sound Theme]\nName=Default\nDirectories=stereo\n[stereo]\nOutputProfile=stereo\n";
// The user's bell and the system's, told apart by their rates.
constexpr int userRate = 8000;
constexpr int systemRate = 22050;
// The test lists home before share in its data directories, so a usable bell of the user's hides
// the system's.
const QString userIndex = QStringLiteral("home/sounds/freedesktop/index.theme");
const QString userBell = QStringLiteral("home/sounds/freedesktop/stereo/bell.wav");
const QString systemIndex = QStringLiteral("share/sounds/freedesktop/index.theme");
const QString systemBell = QStringLiteral("share/sounds/freedesktop/stereo/bell.wav");

// On Linux ru_maxrss is in KiB. It is the highest value over the life of the process and does not
// fall when memory is freed, so the difference of two readings shows growth beyond all earlier
// peaks.
std::int64_t peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Table columns of these types travel through QVariant, which needs them declared as metatypes.
// The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Hostile>)
Q_DECLARE_METATYPE(SoundServerPlaces)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void bellOfTheTheme_data()
    {
        // Qt Test calls this function first and then bellOfTheTheme once for each row. Values are
        // streamed in the order of the columns, and QFETCH finds them by these names.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");

        // The test asks for the theme ocean, which this tree lacks, so the bell has to come from
        // the freedesktop theme.
        QTest::newRow("the default theme") << QStringList{freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                           << "ROOT/share/sounds/freedesktop/stereo/bell.oga";
        // The bell under home is a .wav and the one under share a .oga: the order of the data
        // directories outweighs the kind of file.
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
        // Neither ocean nor deep names freedesktop in Inherits; it is searched after them all the
        // same.
        QTest::newRow("from the freedesktop theme when the theme has none")
            << QStringList{ocean, deep, freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
            << "ROOT/share/sounds/freedesktop/stereo/bell.oga";
        QTest::newRow("unthemed last") << QStringList{ocean, "share/sounds/bell.wav"} << "ROOT/share/sounds/bell.wav";
        // The marker file ends the search: the bell of the freedesktop theme, though present, must
        // not be used in its place.
        QTest::newRow("turned off by the theme") << QStringList{ocean, "home/sounds/ocean/stereo/bell.disabled",
                                                                freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                                 << "disabled";
        QTest::newRow("a directory the index does not list")
            << QStringList{freedesktop, "share/sounds/freedesktop/mono/bell.oga"} << "missing";
        // The bell is where the theme would have it, but without an index.theme there is no theme
        // to list its folder.
        QTest::newRow("no theme at all") << QStringList{"share/sounds/freedesktop/stereo/bell.oga"} << "missing";
    }

    void bellOfTheTheme()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        makeTree(root.path(), files);
        // The order matters: home stands for the user's data directory and is searched before
        // share.
        const QStringList dataDirs{root.path() + "/home", root.path() + "/share"};
        QCOMPARE(describe(findThemeSound("bell", "ocean", dataDirs), root.path()), found);
    }

    // The user's theme holds something hostile where an index or a bell belongs; the system's
    // theme has a good bell. Each is passed over, or read no further than a bell needs, quickly
    // and in little memory, and the next bell is taken. The limits are far above what the
    // lookup needs (well under a millisecond and a megabyte) and far below what an unbounded
    // one takes (a stall for good, seconds, or a gigabyte).
    void hostileFilesArePassedOver_data()
    {
        QTest::addColumn<std::vector<Hostile>>("hostile");
        QTest::addColumn<QString>("bell");

        const Plant userBellFile = contents(wav(userRate, 1, {1, 2, 3, 4}));
        // A good user bell lies behind the hostile index, so the result tells whether the index
        // was accepted: user if it was, system if not.
        const auto index = [&](const Plant& plant) {
            return std::vector<Hostile>{{userIndex, plant}, {userBell, userBellFile}};
        };
        const auto bell = [&](const Plant& plant) {
            return std::vector<Hostile>{{userIndex, contents(themeIndex)}, {userBell, plant}};
        };
        // The line is 1,048,576 characters long, plus its key, and Directories comes only after
        // it, so the index is of use only to a reader that takes in the whole line.
        const QByteArray longLine = "[Sound Theme]\nName=" + QByteArray(1 << 20, 'x') + "\nDirectories=stereo\n";
        // 600 KiB of samples in a file under the file's limit: more than a bell decodes to.
        const std::vector<std::int16_t> tooMany(600 * 512, 1000);

        QTest::newRow("a FIFO index") << index(fifo()) << "system";
        QTest::newRow("an index linked to /dev/zero") << index(link("/dev/zero")) << "system";
        QTest::newRow("an index in a loop of links") << index(link("index.theme")) << "system";
        QTest::newRow("a folder named index.theme") << index(folder()) << "system";
        QTest::newRow("a line of a megabyte before the directories") << index(contents(longLine)) << "system";
        QTest::newRow("a sparse gigabyte index, read no further than its start") << index(sparse(themeIndex)) << "user";
        // Shows that a link is not refused for being a link; what it leads to decides.
        QTest::newRow("an index linked to a regular file is read")
            << std::vector<Hostile>{{"home/elsewhere.theme", contents(themeIndex)},
                                    {userIndex, link("../../elsewhere.theme")},
                                    {userBell, userBellFile}}
            << "user";
        QTest::newRow("a FIFO bell") << bell(fifo()) << "system";
        QTest::newRow("a bell linked to /dev/zero") << bell(link("/dev/zero")) << "system";
        QTest::newRow("a bell in a loop of links") << bell(link("bell.wav")) << "system";
        // No bell.wav is planted beside the folder, so that nothing of the user's can be taken
        // instead.
        QTest::newRow("a folder named bell.oga")
            << std::vector<Hostile>{{userIndex, contents(themeIndex)},
                                    {"home/sounds/freedesktop/stereo/bell.oga", folder()}}
            << "system";
        QTest::newRow("a bell claiming 2e9 Hz and 8 channels")
            << bell(contents(wav(2'000'000'000, 8, std::vector<std::int16_t>(64, 1)))) << "system";
        // Two whole frames of 1000 samples each, so the number of channels is the only odd thing
        // about the file.
        QTest::newRow("a bell claiming 1000 channels")
            << bell(contents(wav(44100, 1000, std::vector<std::int16_t>(2000, 1)))) << "system";
        // Only 8 bytes of samples follow the header. The claimed length must be neither allocated
        // nor taken as an error, and the four samples still make a bell.
        QTest::newRow("a bell claiming 4 GiB of samples, read as far as it goes")
            << bell(contents(wav(userRate, 1, {1, 2, 3, 4}, 0xFFFF'FFF0U))) << "user";
        // The 307,200 samples over 8 channels are 38,400 frames, a tenth of a second at 384 kHz:
        // short to hear, yet 614,400 bytes once decoded.
        QTest::newRow("a WAV bell of 384 kHz and 8 channels longer than a bell")
            << bell(contents(wav(384000, 8, tooMany))) << "system";
        // The start is a complete good bell of four samples, so the length of the file is all that
        // sets it apart. Unlike the sparse index, it is expected to be refused.
        QTest::newRow("a sparse gigabyte bell") << bell(sparse(wav(userRate, 1, {1, 2, 3, 4}))) << "system";
        QTest::newRow("an Ogg Vorbis bell of ten seconds")
            << std::vector<Hostile>{{userIndex, contents(themeIndex)},
                                    {"home/sounds/freedesktop/stereo/bell.oga", vorbisTone(10)}}
            << "system";
        QTest::newRow("nothing usable anywhere: the X bell")
            << std::vector<Hostile>{{userIndex, fifo()}, {systemBell, link("/dev/zero")}} << "none";
    }

    void hostileFilesArePassedOver()
    {
        QFETCH(std::vector<Hostile>, hostile);
        QFETCH(QString, bell);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The good system files are written first so that a row can replace them, as the last one
        // does with the system's bell.
        writeFile(root.filePath(systemIndex), themeIndex);
        writeFile(root.filePath(systemBell), wav(systemRate, 2, {100, -100, 200, -200}));
        for (const Hostile& planted : hostile) {
            // Making a FIFO or a link fails where the name is taken, so whatever is there goes
            // first. Where nothing is, the removal fails and its result is ignored.
            QFile::remove(root.filePath(planted.path));
            planted.plant(root.filePath(planted.path));
        }
        const QStringList dataDirs{root.filePath("home"), root.filePath("share")};

        // Read after the planting, so that the memory used to build the hostile files is not
        // charged to the lookup.
        const std::int64_t peakBefore = peakResidentKiB();
        QElapsedTimer took;
        took.start();
        const Bell found = findBell("freedesktop", dataDirs);
        const qint64 milliseconds = took.elapsed();
        const std::int64_t grewKiB = peakResidentKiB() - peakBefore;

        const auto* sound = std::get_if<DecodedSound>(&found);
        // The rate tells whose bell was decoded: 8000 is the user's and 22050 the system's. Any
        // other rate is shown as its number, so that a failure says what was found.
        const QString used = sound == nullptr            ? QStringLiteral("none")
                             : sound->rate == userRate   ? QStringLiteral("user")
                             : sound->rate == systemRate ? QStringLiteral("system")
                                                         : QString::number(sound->rate);
        QCOMPARE(used, bell);
        QVERIFY2(milliseconds < 1000, qPrintable(QStringLiteral("took %1 ms").arg(milliseconds)));
        // The limit is 32 MiB; reading one of the sparse files whole would add about 1,048,576
        // KiB.
        QVERIFY2(grewKiB < 32 * 1024, qPrintable(QStringLiteral("the peak grew by %1 KiB").arg(grewKiB)));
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
        // The list a::/b splits into a, an empty entry and /b, and only the last is absolute. A
        // relative data home counts as unset, so the default below the home takes its place.
        QTest::newRow("relative entries are ignored") << QByteArray("/home/u") << QByteArray("d") << QByteArray("a::/b")
                                                      << QStringList{"/home/u/.local/share", "/b"};
        // Without a home there is nothing to build the default data home from, so that entry is
        // left out rather than made relative.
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

    // libpulse writes a cookie into a home that has none; the program gives it one to read
    // there instead, and only there.
    void cookieOnlyWhereTheHomeHasNone_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("configHomeSet");
        QTest::addColumn<bool>("standIn");

        QTest::newRow("a fresh home") << QStringList{} << false << true;
        QTest::newRow("a fresh home, XDG_CONFIG_HOME elsewhere") << QStringList{} << true << true;
        QTest::newRow("~/.config/pulse/cookie") << QStringList{"home/.config/pulse/cookie"} << false << false;
        QTest::newRow("the cookie in XDG_CONFIG_HOME") << QStringList{"config/pulse/cookie"} << true << false;
        QTest::newRow("the older ~/.pulse-cookie") << QStringList{"home/.pulse-cookie"} << false << false;
        QTest::newRow("the older ~/.pulse/cookie") << QStringList{"home/.pulse/cookie"} << false << false;
        QTest::newRow("another program's file in the folder")
            << QStringList{"home/.config/pulse/client.conf"} << false << true;
    }

    void cookieOnlyWhereTheHomeHasNone()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, configHomeSet);
        QFETCH(bool, standIn);
        QTemporaryDir root;
        // Made even for rows without files, since a fresh home is an existing, empty folder.
        QDir().mkpath(root.filePath("home"));
        makeTree(root.path(), files);
        const char* file = cookieStandIn(QFile::encodeName(root.filePath("home")),
                                         configHomeSet ? QFile::encodeName(root.filePath("config")) : QByteArray());
        QCOMPARE(file != nullptr, standIn);
        if (file != nullptr) {
            // Read, never written, and never the same bytes.
            QFile first(QString::fromLatin1(file));
            QFile second(QString::fromLatin1(file));
            QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
            // Two separate opens of the same name have to give different bytes, which a file with
            // fixed contents could not do.
            QCOMPARE_NE(first.read(256), second.read(256));
        }
    }

    void cookieNotWithoutAHome() { QCOMPARE(cookieStandIn("", ""), nullptr); }

    // The server to connect to, in libpulse's order, without libpulse looking itself: a named
    // server as named; else the one place of the user's socket that libpulse would look at,
    // then the system's; nothing where no socket is.
    void soundServerAddress_data()
    {
        QTest::addColumn<SoundServerPlaces>("places");
        QTest::addColumn<QList<QByteArray>>("sockets");
        QTest::addColumn<std::optional<QByteArray>>("address");
        const QByteArray runtime = "/run/user/1000";
        const QByteArray userSocket = runtime + "/pulse/native";
        const QByteArray systemSocket = "/var/run/pulse/native";
        const QList<QByteArray> linked{"/tmp/pulse-Ab12"};
        const QByteArray legacySocket = "/tmp/pulse-Ab12/native";
        // A server found by its socket is expected as a unix: address, while a named one is
        // expected word for word.
        const auto at = [](const QByteArray& socket) { return std::optional<QByteArray>("unix:" + socket); };
        const std::optional<QByteArray> none;

        QTest::newRow("a fresh session, no server")
            << SoundServerPlaces{.xdgRuntimeDir = runtime} << QList<QByteArray>{} << none;
        QTest::newRow("the user's server") << SoundServerPlaces{.xdgRuntimeDir = runtime}
                                           << QList<QByteArray>{userSocket, systemSocket} << at(userSocket);
        QTest::newRow("the system's server")
            << SoundServerPlaces{.xdgRuntimeDir = runtime} << QList<QByteArray>{systemSocket} << at(systemSocket);
        // Below PULSE_RUNTIME_PATH the socket is native itself; below XDG_RUNTIME_DIR it is
        // pulse/native.
        QTest::newRow("PULSE_RUNTIME_PATH before XDG_RUNTIME_DIR")
            << SoundServerPlaces{.runtimePath = "/srv/pa", .xdgRuntimeDir = runtime}
            << QList<QByteArray>{userSocket, "/srv/pa/native"} << at("/srv/pa/native");
        // The user's socket exists in this row, but a set PULSE_RUNTIME_PATH replaces
        // XDG_RUNTIME_DIR instead of being tried before it.
        QTest::newRow("PULSE_RUNTIME_PATH alone is looked at")
            << SoundServerPlaces{.runtimePath = "/srv/pa", .xdgRuntimeDir = runtime} << QList<QByteArray>{userSocket}
            << none;
        QTest::newRow("no XDG_RUNTIME_DIR: the folder the home links to")
            << SoundServerPlaces{.linkedRuntimeDirs = linked} << QList<QByteArray>{legacySocket} << at(legacySocket);
        QTest::newRow("no XDG_RUNTIME_DIR, no server")
            << SoundServerPlaces{.linkedRuntimeDirs = linked} << QList<QByteArray>{userSocket} << none;
        QTest::newRow("no XDG_RUNTIME_DIR, the system's server")
            << SoundServerPlaces{.linkedRuntimeDirs = linked} << QList<QByteArray>{systemSocket} << at(systemSocket);
        QTest::newRow("XDG_RUNTIME_DIR set: the home's link is not libpulse's")
            << SoundServerPlaces{.xdgRuntimeDir = runtime, .linkedRuntimeDirs = linked}
            << QList<QByteArray>{legacySocket} << none;
        // The list of sockets contains the relative path, so a result of none shows that the path
        // itself was refused.
        QTest::newRow("a relative XDG_RUNTIME_DIR is no place")
            << SoundServerPlaces{.xdgRuntimeDir = "run"} << QList<QByteArray>{"run/pulse/native"} << none;
        QTest::newRow("PULSE_SERVER first, as named, socket or not")
            << SoundServerPlaces{.environment = "tcp:studio:4713",
                                 .rootProperty = "unix:/x",
                                 .configured = "unix:/c",
                                 .xdgRuntimeDir = runtime}
            << QList<QByteArray>{userSocket} << std::optional<QByteArray>("tcp:studio:4713");
        // The property may hold several servers with a host prefix; the whole text is passed on
        // unsplit.
        QTest::newRow("then the X root window's")
            << SoundServerPlaces{.rootProperty = "{abc}unix:/run/user/1000/pulse/native tcp:box:4713",
                                 .configured = "unix:/c"}
            << QList<QByteArray>{} << std::optional<QByteArray>("{abc}unix:/run/user/1000/pulse/native tcp:box:4713");
        QTest::newRow("then the client configuration's")
            << SoundServerPlaces{.configured = "unix:/c", .xdgRuntimeDir = runtime} << QList<QByteArray>{userSocket}
            << std::optional<QByteArray>("unix:/c");
        QTest::newRow("a blank name is none") << SoundServerPlaces{.environment = " ", .xdgRuntimeDir = runtime}
                                              << QList<QByteArray>{userSocket} << at(userSocket);
    }

    void soundServerAddress()
    {
        QFETCH(SoundServerPlaces, places);
        QFETCH(QList<QByteArray>, sockets);
        QFETCH(std::optional<QByteArray>, address);
        // Answers from the row's list instead of the file system, so the result does not depend on
        // which sound servers run on the machine.
        const auto isSocket = [&sockets](const QByteArray& path) { return sockets.contains(path); };
        // The full name is needed because this test method has the same name and would hide the
        // function.
        QCOMPARE(sayac::qt::soundServerAddress(places, isSocket), address);
    }

    void configuredServer_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QByteArray>("server");
        QTest::newRow("Debian's own, all commented out")
            << QList<QByteArray>{"; default-server =\n# default-server = x\n", "autospawn = no\n"} << QByteArray();
        QTest::newRow("set, blanks around")
            << QList<QByteArray>{"  default-server =  tcp:box:4713 \n"} << QByteArray("tcp:box:4713");
        // The second file has no line end after its only line, which must be read all the same.
        QTest::newRow("the later file wins")
            << QList<QByteArray>{"default-server = unix:/a\n", "default-server=unix:/b"} << QByteArray("unix:/b");
        QTest::newRow("other keys and a line without =")
            << QList<QByteArray>{"default-sink = x\ndefault-server\nautospawn=no\n"} << QByteArray();
    }

    void configuredServer()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QByteArray, server);
        QCOMPARE(sayac::qt::configuredServer(files), server);
    }

    void decodesWav_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<std::vector<std::int16_t>>("samples");

        // Includes both ends of the 16-bit range, where scaling or clipping on the way would show.
        QTest::newRow("mono") << 8000 << 1 << std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 1234};
        // Three frames whose left and right samples differ, so swapped or mixed channels would not
        // compare equal.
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
        writeFile(path, wav(static_cast<std::uint32_t>(rate), channels, samples));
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
        constexpr int frames = 6151;
        QVERIFY(writeVorbisTone(path, rate, 2, frames));
        const std::optional<DecodedSound> sound = decodeSound(path);
        QVERIFY(sound.has_value());
        QCOMPARE(sound->rate, rate);
        QCOMPARE(sound->channels, 2);
        // That is 12,302 values. Vorbis codes sound in blocks, but an Ogg stream records where it
        // ends, so the exact number of frames comes back.
        QCOMPARE(sound->samples.size(), std::size_t{2 * frames});
        QVERIFY(std::abs(sound->seconds() - 6151.0 / 44100) < 1e-9);
        // Lossy, but the tone's loudness and its silence-free middle survive.
        std::int16_t peak = 0;
        for (const std::int16_t sample : sound->samples)
            peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(sample)));
        QVERIFY2(peak > 14000 && peak < 19000, qPrintable(QString::number(peak)));
    }

    void refusesWhatIsNoSound_data()
    {
        QTest::addColumn<QByteArray>("contents");

        QTest::newRow("text") << QByteArray("[Sound Theme]\nName=Default\n");
        QTest::newRow("empty file") << QByteArray();
        // The header is complete and only the samples are lacking: a sound of no length is
        // expected to be refused like a file that is none.
        QTest::newRow("a WAV without samples") << wav(44100, 2, {});
        // The header takes 44 bytes, so 30 end it inside the format chunk, halfway through the
        // bytes a second.
        QTest::newRow("a WAV cut short in its header") << wav(44100, 2, {1, 2, 3, 4}).left(30);
    }

    void refusesWhatIsNoSound()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath("bell.wav");
        writeFile(path, contents);
        QVERIFY(!decodeSound(path).has_value());
        QVERIFY(!decodeSound(dir.filePath("missing.oga")).has_value());
    }

    // A bell to play and no server to play it: the first beep returns at once, and the alert
    // learns that the X bell stands in; so do the beeps after it.
    void withoutSoundServerTheBeepsFallBack()
    {
        QTemporaryDir root;
        // makeTree leaves the bell empty; writeFile then replaces it with real samples, which
        // makeTree could not write.
        makeTree(root.path(), {freedesktop, "share/sounds/freedesktop/stereo/bell.wav"});
        writeFile(root.filePath("share/sounds/freedesktop/stereo/bell.wav"), wav(44100, 2, {1000, -1000, 2000, -2000}));
        QDir().mkpath(root.filePath("home"));
        // Declared after root and before the sound, and locals are destroyed in reverse: the sound
        // goes while the variables still hold, and they are put back before the folder they point
        // into is removed.
        ScopedEnvironment environment;
        environment.set("HOME", QFile::encodeName(root.filePath("home")));
        environment.set("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        environment.set("XDG_DATA_DIRS", QFile::encodeName(root.filePath("share")));
        // Names a socket that nothing creates, so that the connection fails even on a machine with
        // a running sound server.
        environment.set("PULSE_SERVER", "unix:" + QFile::encodeName(root.filePath("no-server")));

        AlertSound sound;
        // Three states: no value until a beep has tried the server, then true or false.
        QVERIFY(!sound.hasSoundServer().has_value());
        for (int beep = 0; beep < 3; ++beep) {
            sound.play();
            // Runs the event loop until the answer is there; the ten seconds are the most it
            // waits, not a delay. After the first beep the answer is already false, and the later
            // ones must leave it so.
            QTRY_COMPARE_WITH_TIMEOUT(sound.hasSoundServer(), std::optional<bool>(false), 10000);
        }
    }
};

// Supplies main with an application object, whose event loop the beeps need. The .moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(SoundTest)
#include "sound_test.moc"
