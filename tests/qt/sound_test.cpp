// Where the alert sound's file comes from: the sound theme's lookup, done by the program itself
// so that nothing writes a cache, must find what the desktop finds.

#include "toolkit/qt/sound_theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sayac::qt;

namespace {

// Writes the files of a data directory tree: "path" or "path=contents".
void makeTree(const QString& root, const QStringList& files)
{
    for (const QString& entry : files) {
        const auto equals = entry.indexOf(u'=');
        const QString path = root + u'/' + (equals < 0 ? entry : entry.left(equals));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (equals >= 0)
            file.write(entry.mid(equals + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")).toUtf8());
    }
}

QString describe(const SoundLookup& found, const QString& root)
{
    if (const auto* file = std::get_if<SoundFile>(&found))
        return QString(file->path).replace(root, QStringLiteral("ROOT"));
    return std::holds_alternative<SoundDisabled>(found) ? QStringLiteral("disabled") : QStringLiteral("missing");
}

const QString freedesktop = QStringLiteral(
    "share/sounds/freedesktop/index.theme=[Sound Theme]\\nName=Default\\nDirectories=stereo\\n[stereo]\\n"
    "OutputProfile=stereo");
const QString ocean =
    QStringLiteral("home/sounds/ocean/index.theme=[Sound Theme]\\nInherits=deep\\nDirectories=5.1,stereo\\n[5.1]\\n"
                   "OutputProfile=5.1\\n[stereo]\\nOutputProfile=stereo");
const QString deep =
    QStringLiteral("share/sounds/deep/index.theme=[Sound Theme]\\nInherits=ocean\\nDirectories=stereo");

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void bellOfTheTheme_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");

        QTest::newRow("the default theme") << QStringList{freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                           << "ROOT/share/sounds/freedesktop/stereo/bell.oga";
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
        QTest::newRow("turned off by the theme") << QStringList{ocean, "home/sounds/ocean/stereo/bell.disabled",
                                                                freedesktop, "share/sounds/freedesktop/stereo/bell.oga"}
                                                 << "disabled";
        QTest::newRow("a directory the index does not list")
            << QStringList{freedesktop, "share/sounds/freedesktop/mono/bell.oga"} << "missing";
        QTest::newRow("no theme at all") << QStringList{"share/sounds/freedesktop/stereo/bell.oga"} << "missing";
    }

    void bellOfTheTheme()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        makeTree(root.path(), files);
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
        QTest::newRow("relative entries are ignored") << QByteArray("/home/u") << QByteArray("d") << QByteArray("a::/b")
                                                      << QStringList{"/home/u/.local/share", "/b"};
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
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
