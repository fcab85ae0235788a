#!/usr/bin/env bash
# Installs with apt-get whatever the build, the tests and the demo need and is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libcurl4-openssl-dev libjpeg62-turbo-dev libcups2-dev
  fontconfig fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
  xvfb xauth x11-utils openbox poppler-utils util-linux cups-daemon locales
  lhasa liblhasa-dev python3 python3-pyftpdlib libgif-dev unrtf
  libreoffice-writer-nogui tidy chromium
  dosfstools fusefat libfuse3-dev gzip imagemagick
  pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
