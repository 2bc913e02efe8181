// SPDX-License-Identifier: MIT
// Names a sound theme as the desktop's settings daemon does, for the end-to-end checks: owns
// the settings selection of the display's screen 0 with Net/SoundThemeName set, says "ready",
// and holds it until its standard input ends.
//   settings_owner THEME

#include "settings_owner.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_owner THEME\n");
        return 2;
    }
    const sayac::qt::test::SettingsOwner owner(
        std::getenv("DISPLAY"), sayac::qt::test::Settings().string("Net/SoundThemeName", argv[1]).bytes());
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
