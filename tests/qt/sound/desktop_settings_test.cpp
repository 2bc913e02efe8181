// SPDX-License-Identifier: MIT
// The desktop's sound theme from its XSETTINGS: the setting found among others in either byte
// order, whatever a hostile owner of the selection puts in the property turned away within its
// bounds, and on an X server of the test's own a settings owner of the test's own read as the
// program reads the desktop's.

#include "settings_owner.h"
#include "toolkit/qt/sound/desktop_settings.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace sayac::qt;
using sayac::qt::test::Settings;
using sayac::qt::test::SettingsOwner;

namespace {

const QByteArray themeKey = "Net/SoundThemeName";

// A desktop's usual settings around the one that counts.
QByteArray desktop(bool bigEndian, const QByteArray& theme)
{
    return Settings(bigEndian)
        .integer("Net/DoubleClickTime", 400)
        .colour("Gtk/Color")
        .string("Net/ThemeName", "Adwaita")
        .string(themeKey, theme)
        .string("Net/IconThemeName", "hicolor")
        .bytes();
}

// The X server that private_display.sh made for the test alone; empty when run without it. The
// test takes the screen's settings selection, which on a desktop's display belongs to the desktop.
QByteArray privateDisplay() { return qgetenv("SAYAC_TEST_DISPLAY"); }

}  // namespace

class DesktopSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheThemeSetting_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("theme");

        QTest::newRow("little-endian, among others") << desktop(false, "ocean") << "ocean";
        QTest::newRow("big-endian, among others") << desktop(true, "ocean") << "ocean";
        QTest::newRow("a name of four bytes, no padding") << desktop(false, "deep") << "deep";
        QTest::newRow("UTF-8") << desktop(false, "deniz-dalgası") << "deniz-dalgası";
        QTest::newRow("the first of two") << Settings().string(themeKey, "a").string(themeKey, "b").bytes() << "a";

        QTest::newRow("not there") << Settings().string("Net/ThemeName", "Adwaita").bytes() << "";
        QTest::newRow("no settings") << Settings().bytes() << "";
        QTest::newRow("empty data") << QByteArray() << "";
        QTest::newRow("an integer of the name") << Settings().integer(themeKey, 5).bytes() << "";
        QTest::newRow("a byte order neither") << QByteArray(desktop(false, "ocean")).replace(0, 1, "\x02") << "";
        QTest::newRow("an unknown type before it")
            << QByteArray(Settings().integer("X", 1).string(themeKey, "ocean").bytes()).replace(12, 1, "\x07") << "";
        QTest::newRow("a path, not a name") << desktop(false, "../../etc") << "";
        QTest::newRow("a name with a slash") << desktop(false, "a/b") << "";
        QTest::newRow("..") << desktop(false, "..") << "";
        QTest::newRow("an empty name") << desktop(false, "") << "";
        QTest::newRow("the longest name of a folder") << desktop(false, QByteArray(255, 'a')) << QString(255, u'a');
        QTest::newRow("longer than a folder's name") << desktop(false, QByteArray(256, 'a')) << "";
        QTest::newRow("not UTF-8") << desktop(false, "\xff\xfe") << "";
        QTest::newRow("a NUL in the name") << desktop(false, QByteArray("oce\0an", 6)) << "";
        QTest::newRow("claims 4e9 settings") << Settings().integer("X", 1).claim(0xFFFF'FFFFU).bytes() << "";
        QTest::newRow("claims 4e9 settings, then holds it")
            << Settings().string(themeKey, "ocean").claim(0xFFFF'FFFFU).bytes() << "ocean";
        // A length of 0xFFFF for the name and of 0xFFFFFFF0 for the value, over the end.
        QTest::newRow("a name longer than the data")
            << QByteArray(desktop(false, "ocean")).replace(12 + 2, 2, "\xff\xff") << "";
        const QByteArray valueTooLong = Settings().string(themeKey, "ocean").bytes();
        QTest::newRow("a value longer than the data")
            << QByteArray(valueTooLong).replace(12 + 4 + 20 + 4, 4, "\xf0\xff\xff\xff") << "";
    }

    void readsTheThemeSetting()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, theme);
        QCOMPARE(soundThemeSetting(data, themeKey).value_or(QString()), theme);
        // Cut anywhere, it is found whole or not at all.
        for (qsizetype end = 0; end < data.size(); ++end) {
            const std::optional<QString> found = soundThemeSetting(QByteArrayView(data).first(end), themeKey);
            QVERIFY2(!found || *found == theme, qPrintable(QStringLiteral("cut at %1").arg(end)));
        }
    }

    void readsTheDesktopsOwner_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("property");
        QTest::addColumn<bool>("ownerGone");
        QTest::addColumn<QString>("theme");

        QTest::newRow("the desktop's theme") << std::optional(desktop(false, "ocean")) << false << "ocean";
        QTest::newRow("an owner without the property") << std::optional<QByteArray>() << false << "";
        QTest::newRow("garbage in the property") << std::optional(QByteArray(200, '\x55')) << false << "";
        QTest::newRow("a property larger than is read")
            << std::optional(Settings().string("Pad", QByteArray(100 * 1024, 'x')).string(themeKey, "ocean").bytes())
            << false << "";
        QTest::newRow("an owner whose window is gone") << std::optional(desktop(false, "ocean")) << true << "";
    }

    void readsTheDesktopsOwner()
    {
        QFETCH(std::optional<QByteArray>, property);
        QFETCH(bool, ownerGone);
        QFETCH(QString, theme);
        const QByteArray display = privateDisplay();
        if (display.isEmpty())
            QFAIL("no private X server: run it as tests/qt/sound/private_display.sh qt_desktop_settings_test");
        const auto reader = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>(
            xcb_connect(display.constData(), nullptr), &xcb_disconnect);
        QVERIFY(xcb_connection_has_error(reader.get()) == 0);
        QCOMPARE(desktopSoundTheme(reader.get(), 0), std::nullopt);

        SettingsOwner owner(display, property);
        if (ownerGone)
            owner.destroyWindow();
        QCOMPARE(desktopSoundTheme(reader.get(), 0).value_or(QString()), theme);
        // No settings owner on another screen.
        QCOMPARE(desktopSoundTheme(reader.get(), 1), std::nullopt);
        QCOMPARE(xcb_connection_has_error(reader.get()), 0);
    }

    void noConnectionNoTheme() { QCOMPARE(desktopSoundTheme(nullptr, 0), std::nullopt); }
};

QTEST_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
