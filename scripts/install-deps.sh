#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, if missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang pkg-config qt6-base-dev libfftw3-dev libusb-1.0-0-dev
      libxlsxwriter-dev libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-dejavu-core
      libclang-rt-14-dev iproute2 util-linux libreoffice-calc-nogui poppler-utils python3-xlrd
      libxcb1-dev xvfb libx11-dev libxtst-dev libxdamage-dev qt6-translations-l10n
      openbox xdotool x11-utils x11-xserver-utils x11-apps imagemagick dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0
      locales)
# qt6-translations-l10n: the toolkit's own texts (file dialog, buttons) in the
# programs' languages. The last line serves the user-path suite (tests/user): a window manager, real input
# through XTEST (and the keyboard map, xmodmap, for characters no key makes), window properties and screenshots, a session bus with the
# accessibility bus, and the accessibility client library for python. locales: the system
# locales the tests run the programs under (a decimal comma in Italian, German and French,
# an apostrophe grouping in Swiss German, Arabic digits and marks in Egyptian Arabic, a comma
# between thousands in English and Japanese, a point between thousands in Turkish and Spanish,
# a space between thousands in Russian, Persian digits and marks, a dotless i in Turkish,
# full-width Japanese input, Cyrillic in Russian).
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The system locales the tests run under, built where missing (a fresh machine has only C).
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
for l in it_IT de_DE fr_FR de_CH ar_EG en_US tr_TR es_ES ru_RU fa_IR ja_JP; do
  locale -a 2>/dev/null | grep -qix "$l.utf8" || $sudo_cmd localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
done
