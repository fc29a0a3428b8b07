#!/usr/bin/env bash
# Builds the Debian packages as the README says, with dpkg-buildpackage, in a
# copy of the source tree (the tree itself is left as it is), and checks them
# as a distribution would: quillmere-cli (the command line, its man page and
# bash completion, the firewalld service and ufw profile for UDP port 30719,
# no Qt library among its dependencies; it recommends bash-completion) and
# quillmere (the window, its man page, desktop entry, icon and metainfo; it
# depends on quillmere-cli for the firewall files and recommends
# qt6-wayland and Qt's catalogues), and their debug symbols. Each holds exactly its files, a
# DEP-5 copyright file and changelog.Debian.gz; lintian -I has no error, no
# warning and no hardening tag to report, and blhc finds every hardening flag
# in every compile and link line of the build log. The desktop entry and the
# metainfo pass their validators with nothing to say. quillmere-cli, unpacked
# alone, runs every command with no display against the reader simulator of
# BUILD_DIR, so this runs in a private network namespace
# (tests/CMakeLists.txt).
#
#   tests/package/check_package.sh SOURCE_DIR BUILD_DIR PROJECT_VERSION
set -euo pipefail
source_dir=$(realpath "$1")
build=$(realpath "$2")
project_version=$3
out=$(mktemp -d)
sim=""
cleanup() {
  [[ -n $sim ]] && { kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true; }
  rm -rf "$out"
}
trap cleanup EXIT
fail=0
problem() { echo "$*"; fail=1; }

# The copy: the files git knows of or would add, as they are now (edits not
# yet committed included), but no build folder (one with a CMakeCache.txt);
# without git, the tree without its build folders.
tree=$out/quillmere-$project_version
mkdir "$tree"
build_folders=()
for cache in "$source_dir"/*/CMakeCache.txt; do
  [[ -e $cache ]] && build_folders+=("$(basename "$(dirname "$cache")")")
done
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do
      [[ -e $source_dir/$f || -L $source_dir/$f ]] || continue  # deleted, not yet committed
      for folder in "${build_folders[@]}"; do [[ $f == "$folder"/* ]] && continue 2; done
      printf '%s\0' "$f"
    done | tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -
else
  excludes=(--exclude=./.git --exclude='./obj-*' --exclude=./debian/tmp --exclude=./debian/.debhelper)
  for folder in "${build_folders[@]}"; do excludes+=("--exclude=./$folder"); done
  tar -C "$source_dir" "${excludes[@]}" -cf - . | tar -C "$tree" -xf -
fi
[[ -f $tree/debian/rules ]] || { echo "the copy of $source_dir has no debian/rules"; exit 1; }

# The packages' version is the changelog's, whose upstream part is the
# project's own.
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
[[ ${version%-*} == "$project_version" ]] ||
  { echo "debian/changelog is at $version, the project (CMakeLists.txt) at $project_version"; exit 1; }

# What the README tells a user to run, in the environment of a clean build
# (no DEB_BUILD_OPTIONS of the caller's), on at most six cores.
jobs=$(nproc)
((jobs > 6)) && jobs=6
(cd "$tree" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES -u DEB_BUILD_MAINT_OPTIONS \
   dpkg-buildpackage -us -uc -b -j"$jobs") >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed; the last lines of its log are above"; exit 1; }
arch=$(dpkg --print-architecture)
cli=$out/quillmere-cli_${version}_$arch.deb
gui=$out/quillmere_${version}_$arch.deb
changes=$out/quillmere_${version}_$arch.changes
for f in "$cli" "$gui" "$changes"; do
  [[ -f $f ]] || { echo "not made: $(basename "$f"); made: $(cd "$out" && ls)"; exit 1; }
done
made=$(cd "$out" && ls ./*.deb | sort)
want=$(printf './%s\n' "quillmere-cli-dbgsym_${version}_$arch.deb" "$(basename "$cli")" \
         "quillmere-dbgsym_${version}_$arch.deb" "$(basename "$gui")" | sort)
[[ $made == "$want" ]] || problem "the packages made:"$'\n'"$made"$'\n'"not:"$'\n'"$want"

# Exactly these files, nothing of the other package and no simulator.
expect_files() {
  local deb=$1
  shift
  local want got
  want=$(printf '%s\n' "$@" | sort)
  got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
  [[ $got == "$want" ]] || problem "$(basename "$deb") holds:" $'\n'"$got" $'\n'"not:" $'\n'"$want"
}
expect_files "$cli" ./usr/bin/quillmere-cli \
  ./usr/share/man/man1/quillmere-cli.1.gz \
  ./usr/share/bash-completion/completions/quillmere-cli \
  ./usr/lib/firewalld/services/quillmere.xml \
  ./etc/ufw/applications.d/quillmere \
  ./usr/share/doc/quillmere-cli/copyright \
  ./usr/share/doc/quillmere-cli/changelog.Debian.gz \
  ./usr/share/lintian/overrides/quillmere-cli
expect_files "$gui" ./usr/bin/quillmere \
  ./usr/share/man/man1/quillmere.1.gz \
  ./usr/share/applications/quillmere.desktop \
  ./usr/share/icons/hicolor/256x256/apps/quillmere.png \
  ./usr/share/icons/hicolor/scalable/apps/quillmere.svg \
  ./usr/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml \
  ./usr/share/doc/quillmere/copyright \
  ./usr/share/doc/quillmere/changelog.Debian.gz \
  ./usr/share/lintian/overrides/quillmere

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$cli" "$gui"; do
  name=$(basename "$deb" | cut -d_ -f1)
  [[ $(field "$deb" Package) == "$name" ]] || problem "Package: $(field "$deb" Package), not $name"
  [[ $(field "$deb" Version) == "$version" ]] ||
    problem "$name Version: $(field "$deb" Version), not $version"
done
cli_depends=$(field "$cli" Depends)
gui_depends=$(field "$gui" Depends)
for lib in libc6 libstdc++6; do
  grep -q "$lib" <<<"$cli_depends" || problem "quillmere-cli Depends lacks $lib: $cli_depends"
done
# A server without a display installs quillmere-cli with no Qt and no OpenGL.
if grep -Eiq 'qt|libgl|opengl|libx|xcb|wayland' <<<"$cli_depends"; then
  problem "quillmere-cli depends on a graphics library: $cli_depends"
fi
grep -q libqt6widgets6 <<<"$gui_depends" || problem "quillmere Depends lacks libqt6widgets6: $gui_depends"
# The firewall files have one owner, quillmere-cli, of the same version.
grep -qF "quillmere-cli (= $version)" <<<"$gui_depends" ||
  problem "quillmere does not depend on quillmere-cli (= $version): $gui_depends"
# The completion loads through bash-completion; the window on Wayland needs
# Qt's Wayland plugin (without it, Qt falls back to XWayland or fails).
[[ $(field "$cli" Recommends) == bash-completion ]] ||
  problem "quillmere-cli Recommends: '$(field "$cli" Recommends)', not bash-completion"
[[ $(field "$gui" Recommends) == "qt6-wayland, qt6-translations-l10n" ]] ||
  problem "quillmere Recommends: '$(field "$gui" Recommends)', not qt6-wayland, qt6-translations-l10n"
# A file under /etc is a conffile: the admin's edits survive an upgrade.
conffiles=$(dpkg-deb --ctrl-tarfile "$cli" | tar -xOf - ./conffiles 2>/dev/null || true)
[[ $conffiles == /etc/ufw/applications.d/quillmere ]] ||
  problem "quillmere-cli conffiles: '$conffiles', not /etc/ufw/applications.d/quillmere"

# lintian on everything the build made: no error, no warning, and no
# hardening tag of any severity (other information tags may stay).
if ! lintian -I --fail-on error,warning --tag-display-limit 0 "$changes" >"$out/lintian.log" 2>&1; then
  problem "lintian:"
  cat "$out/lintian.log"
elif grep -q hardening "$out/lintian.log"; then
  problem "lintian's hardening tags:"
  grep hardening "$out/lintian.log"
fi
# blhc: every compile and link line has every flag of hardening=+all (PIE
# is left out: Debian's GCC makes every program PIE without a flag).
blhc --all --debian "$out/build.log" >"$out/blhc.log" 2>&1 || { problem "blhc:"; cat "$out/blhc.log"; }
# The compiler has no warning to give with the distribution's flags.
if grep -E -q '(^|: )warning: ' "$out/build.log"; then
  problem "warnings in the package build:"
  grep -E '(^|: )warning: ' "$out/build.log"
fi

for deb in "$cli" "$gui"; do
  name=$(basename "$deb" | cut -d_ -f1)
  root=$out/$name
  dpkg-deb -x "$deb" "$root"
  copyright=$root/usr/share/doc/$name/copyright
  # DEP-5: the format line first, a Files: * paragraph with its copyright
  # and licence, and each licence it names spelled out in a paragraph.
  [[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    problem "$name: copyright does not start with the DEP-5 Format line"
  awk -v RS= '/^Files: \*\n/ && /\nCopyright: / && /\nLicense: /' "$copyright" | grep -q . ||
    problem "$name: copyright has no Files: * paragraph with Copyright and License"
  for license in $(sed -n 's/^License: \([^ ]*\)$/\1/p' "$copyright" | sort -u); do
    awk -v RS= -v l="$license" 'index($0, "License: " l "\n ") == 1' "$copyright" | grep -q . ||
      problem "$name: the licence $license is not spelled out"
  done
  zcat "$root/usr/share/doc/$name/changelog.Debian.gz" | head -n 1 |
    grep -q "^quillmere ($version) " || problem "$name: the changelog's last entry is not $version"
done

# The firewall files as installed: a well-formed firewalld service for UDP
# 30719, and a ufw profile with its title, description and that port.
"$(dirname "$0")/check_firewall_files.py" \
  "$out/quillmere-cli/usr/lib/firewalld/services/quillmere.xml" \
  "$out/quillmere-cli/etc/ufw/applications.d/quillmere" || problem "the firewall files in quillmere-cli"

# The validators have nothing to say, not even a hint.
desktop_out=$(desktop-file-validate "$out/quillmere/usr/share/applications/quillmere.desktop" 2>&1) ||
  problem "desktop-file-validate failed"
[[ -z $desktop_out ]] || problem "desktop-file-validate: $desktop_out"
appstream_out=$(appstreamcli validate --no-net --no-color \
  "$out/quillmere/usr/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml" 2>&1) ||
  problem "appstreamcli validate failed: $appstream_out"
if grep -Eq '^[EW]:' <<<"$appstream_out"; then problem "appstreamcli: $appstream_out"; fi

# The completion offers every option each command's --help lists.
cli_bin=$out/quillmere-cli/usr/bin/quillmere-cli
completion=$out/quillmere-cli/usr/share/bash-completion/completions/quillmere-cli
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
           _quillmere_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
for command in adapters discover set apply; do
  offered=$(complete_words quillmere-cli "$command" --)
  # The option list ends where the exit-status table begins.
  options=$(env -u DISPLAY "$cli_bin" "$command" --help | sed '/^Exit status:/,$d' |
            grep -Eo -- '(^ +|, )--[a-z-]+' | grep -Eo -- '--[a-z-]+' | sort -u)
  [[ -n $options ]] || problem "quillmere-cli $command --help lists no option"
  for option in $options; do
    grep -qx -- "$option" <<<"$offered" || problem "completion of '$command --' lacks $option"
  done
done
[[ $(complete_words quillmere-cli di) == discover ]] || problem "completion of 'di' is not discover"

# quillmere-cli unpacked alone, with no display: every command against the
# simulator on loopback (this is a private network namespace).
readersim=$build/tools/readersim/readersim
if [[ ${QM_IN_NETNS:-} != 1 ]]; then
  problem "not in a private network namespace: the commands against the simulator are left out"
elif [[ ! -x $readersim ]]; then
  problem "no simulator at $readersim"
else
  "$readersim" --readers 2 --first-ip 127.0.0.2 >/dev/null &
  sim=$!
  run_cli() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$cli_bin" "$@" >"$out/cli.out" 2>"$out/cli.err" ||
      { problem "quillmere-cli $*: status $?"; cat "$out/cli.err"; return 1; }
  }
  run_cli adapters --json && grep -q '"lo"' "$out/cli.out" || problem "adapters lists no lo"
  run_cli discover --adapter lo --csv &&
    [[ $(grep -c '^lo,127\.0\.0\.[23],' "$out/cli.out") == 2 ]] ||
    problem "discover did not list both readers: $(cat "$out/cli.out")"
  printf 'mac,ip,gateway,subnet_bits,autoip,dhcp,bootp,clear_gateway\n02-51-4D-00-00-02,127.0.0.12,,,0,0,0,0\n' \
    >"$out/plan.csv"
  run_cli apply --adapter lo "$out/plan.csv" --dry-run && grep -q '127\.0\.0\.12' "$out/cli.out" ||
    problem "apply --dry-run did not show the plan's row: $(cat "$out/cli.out")"
  run_cli set --adapter lo --mac 02-51-4D-00-00-01 --ip 127.0.0.11 --yes ||
    problem "set did not re-address the reader"
  run_cli discover --adapter lo --csv && grep -q '^lo,127\.0\.0\.11,' "$out/cli.out" ||
    problem "the reader set to 127.0.0.11 does not answer from it: $(cat "$out/cli.out")"
fi

if ((fail)); then exit 1; fi
echo "packages ok: $(basename "$cli") (Depends: $cli_depends), $(basename "$gui") (Depends: $gui_depends)"
