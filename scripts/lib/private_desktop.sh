# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the real Linux program on a private X display with a private
# sound server and read what it shows: the X session, the checks, the design as shell variables,
# the screenshot and OCR helpers and the sound server (see each of those files).
sayac_lib=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=scripts/lib/xsession.sh
. "$sayac_lib/xsession.sh"
# shellcheck source=scripts/lib/checks.sh
. "$sayac_lib/checks.sh"
# shellcheck source=scripts/lib/design.sh
. "$sayac_lib/design.sh"
# shellcheck source=scripts/lib/screen.sh
. "$sayac_lib/screen.sh"
# shellcheck source=scripts/lib/sound_server.sh
. "$sayac_lib/sound_server.sh"
unset sayac_lib
