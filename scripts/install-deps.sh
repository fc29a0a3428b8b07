#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or through sudo.
#
#   scripts/install-deps.sh          what building and running the programs
#                                    needs (scripts/run.sh): the compiler,
#                                    CMake, Ninja, Qt 6 and what the demo's
#                                    private network namespace uses
#   scripts/install-deps.sh --test   that and what the tests need
#                                    (scripts/test.sh): clang and its
#                                    sanitizer runtimes, GoogleTest, Xvfb and
#                                    the AT-SPI bus, Ansible, and what builds
#                                    and checks the Debian packages
#                                    (debhelper, lintian, blhc, the validators)
#   --list                           with either: prints what is missing of
#                                    that set and installs nothing
set -euo pipefail
run_packages=(build-essential g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
              qt6-l10n-tools qt6-translations-l10n iproute2 util-linux)
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev
               xvfb xauth procps file man-db python3
               dpkg-dev debhelper lintian blhc appstream desktop-file-utils
               at-spi2-core python3-pyatspi dbus dbus-x11
               ansible-core python3-pyflakes fonts-wqy-microhei)
packages=("${run_packages[@]}")
list=0
for arg in "$@"; do
  case $arg in
    --test) packages+=("${test_packages[@]}") ;;
    --list) list=1 ;;
    *) echo "usage: scripts/install-deps.sh [--test] [--list]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((list)); then
  ((${#missing[@]} == 0)) || printf '%s\n' "${missing[@]}"
  exit 0
fi
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
