#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# any of them is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build g++ clang libclang-rt-14-dev
          libgtest-dev libgmock-dev qt6-base-dev qt6-base-dev-tools libgl-dev
          xvfb xauth iproute2 util-linux procps appstream dpkg-dev file
          lintian desktop-file-utils man-db
          at-spi2-core python3-pyatspi dbus dbus-x11
          ansible-core python3-pyflakes qt6-l10n-tools qt6-translations-l10n fonts-wqy-microhei)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
