#!/usr/bin/env bash
# Installs every Debian package Kestrova needs to build, run and test. Idempotent and quick
# when everything is present; works as root or through sudo. Called by play.sh and test.sh.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  # libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libglew-dev libassimp-dev libglm-dev libbullet-dev
  libstb-dev fonts-dejavu-core
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # a GL context without a GPU or display, real input and screenshots
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils xdotool imagemagick x11-utils
  # the install: checks of the menu entry and AppStream file; the Debian package (CPack
  # finds ELF files with `file`, dependencies with dpkg-shlibdeps)
  desktop-file-utils appstream file dpkg-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}) and neither root nor sudo to install them." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
