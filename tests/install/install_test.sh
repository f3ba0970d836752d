#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays the installed binary headless, away from
# the repository; then packages it as a .deb and checks the package's control data and contents.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/salon share/salon/scenes/07_spa.json share/salon/assets/sprites.json share/salon/assets/sounds.json \
         share/applications/com.vantorstudio.salon.desktop share/metainfo/com.vantorstudio.salon.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.vantorstudio.salon.svg; do
  [ -e "$prefix/$f" ] || fail "missing $f under the prefix"
done
ls "$prefix"/share/salon/assets/atlas*.png >/dev/null 2>&1 || fail "no atlas installed"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/com.vantorstudio.salon.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.vantorstudio.salon.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$prefix/share/metainfo/com.vantorstudio.salon.metainfo.xml" >/dev/null \
    || fail "AppStream metadata does not validate"
fi

# The installed binary, started from an unrelated folder with nothing of the repository in reach.
cat >"$work/short.scenario" <<'SCN'
boot 0
wait 3
expect scene == 1
boot 7
expect scene == 7
wait 1
expect log !contains "missing scene object"
SCN
(cd "$work" && env -u SALON_SOURCE_DIR -u SALON_BINARY_DIR -u SALON_SCENES -u SALON_ASSETS \
   "$prefix/bin/salon" --headless --scenario "$work/short.scenario") >"$work/run.out" 2>&1 \
  || { cat "$work/run.out" >&2; fail "the installed game did not play its scenario"; }
grep -q "1 failed\|[1-9][0-9]* failed" "$work/run.out" && fail "the installed game failed its scenario"
# It found its authored data beside its scenes and art.
grep -q "no authored ad configuration" "$work/run.out" && { cat "$work/run.out" >&2; fail "the installed game did not find its ad defaults"; }
grep -q "no outside link opens" "$work/run.out" && { cat "$work/run.out" >&2; fail "the installed game did not find its links"; }

# A damaged install stops with a message naming the missing file: a scene file, an atlas.
[ -s "$prefix/share/salon/files.txt" ] || fail "no list of installed data files"
atlas=$(cd "$prefix/share/salon" && ls assets/atlas*.png | head -n 1)
for damaged in scenes/07_spa.json "$atlas"; do
  cp -a "$prefix/share/salon" "$work/data-copy"
  rm "$prefix/share/salon/$damaged"
  if (cd "$work" && "$prefix/bin/salon" --headless --scenario "$work/short.scenario") >"$work/damaged.out" 2>&1; then
    fail "a missing $damaged went unnoticed"
  fi
  grep -q "$damaged is missing" "$work/damaged.out" || { cat "$work/damaged.out" >&2; fail "the message does not name $damaged"; }
  rm -rf "$prefix/share/salon" && mv "$work/data-copy" "$prefix/share/salon"
done
# A truncated scene file is as damaged as a missing one.
cp -a "$prefix/share/salon" "$work/data-copy"
truncate -s 100 "$prefix/share/salon/scenes/01_consent.json"
if (cd "$work" && "$prefix/bin/salon" --headless --scenario "$work/short.scenario") >"$work/damaged.out" 2>&1; then
  fail "a truncated scene file went unnoticed"
fi
grep -q "is damaged (100 bytes, the install wrote" "$work/damaged.out" || { cat "$work/damaged.out" >&2; fail "the truncated scene is not named"; }
rm -rf "$prefix/share/salon" && mv "$work/data-copy" "$prefix/share/salon"

# The Debian package: dependencies from the linked libraries, the game's files under /usr.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
for lib in libsdl2-2.0-0 libsdl2-image libsdl2-mixer libsdl2-ttf libcurl4 libstdc++6 fonts-quicksand; do
  grep -q "Depends:.*$lib" <<<"$info" || fail "the package does not depend on $lib"
done
grep -q "Package: salon" <<<"$info" || fail "package name"
for f in ./usr/bin/salon ./usr/share/salon/scenes/07_spa.json ./usr/share/salon/assets/sprites.json \
         ./usr/share/applications/com.vantorstudio.salon.desktop ./usr/share/metainfo/com.vantorstudio.salon.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/com.vantorstudio.salon.svg; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
echo "install test: installed, played and packaged"
