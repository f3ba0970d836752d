#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays the installed binary headless, away from
# the repository; checks the menu entry and AppStream data with their validators; then packages it
# as a .deb and checks it with lintian, its control data and contents, and that the binary, the
# package and AppStream give one version.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in games/salon share/salon/scenes/07_spa.json share/salon/assets/sprites.json share/salon/assets/sounds.json \
         share/applications/com.vantorstudio.salon.desktop share/metainfo/com.vantorstudio.salon.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.vantorstudio.salon.svg share/man/man6/salon.6.gz \
         share/doc/salon/copyright share/doc/salon/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "missing $f under the prefix"
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/com.vantorstudio.salon.png
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
ls "$prefix"/share/salon/assets/atlas*.png >/dev/null 2>&1 || fail "no atlas installed"
# The validators come with ./test (tools/deps.sh test); without them the test cannot say anything.
for tool in desktop-file-validate appstreamcli appstream-util lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/deps.sh test installs it)"
done
desktop=$prefix/share/applications/com.vantorstudio.salon.desktop
metainfo=$prefix/share/metainfo/com.vantorstudio.salon.metainfo.xml
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "the menu entry does not validate: $out"
grep -qx "StartupWMClass=com.vantorstudio.salon" "$desktop" || fail "the menu entry does not name the window's class"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "AppStream metadata (appstreamcli --pedantic): $out"
grep -q "^[EWI]:" <<<"$out" && fail "appstreamcli --pedantic has remarks: $out"
out=$(appstream-util validate --nonet "$metainfo" 2>&1) || fail "AppStream metadata (appstream-util): $out"

# One version: the binary's, its --help's, AppStream's newest release and (below) the package's.
version=$("$prefix/games/salon" --version | sed -n 's/^salon //p')
[ -n "$version" ] || fail "salon --version prints no version"
"$prefix/games/salon" --help | head -n 1 | grep -qx "Salon Spa Makeover $version" || fail "--help does not head with the version $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream's release is not $version"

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
   "$prefix/games/salon" --headless --scenario "$work/short.scenario") >"$work/run.out" 2>&1 \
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
  if (cd "$work" && "$prefix/games/salon" --headless --scenario "$work/short.scenario") >"$work/damaged.out" 2>&1; then
    fail "a missing $damaged went unnoticed"
  fi
  grep -q "$damaged is missing" "$work/damaged.out" || { cat "$work/damaged.out" >&2; fail "the message does not name $damaged"; }
  rm -rf "$prefix/share/salon" && mv "$work/data-copy" "$prefix/share/salon"
done
# A truncated scene file is as damaged as a missing one.
cp -a "$prefix/share/salon" "$work/data-copy"
truncate -s 100 "$prefix/share/salon/scenes/01_consent.json"
if (cd "$work" && "$prefix/games/salon" --headless --scenario "$work/short.scenario") >"$work/damaged.out" 2>&1; then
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
grep -q "^ Version: $version\$" <<<"$info" || fail "the package's version is not the game's ($version)"
for f in ./usr/games/salon ./usr/share/salon/scenes/07_spa.json ./usr/share/salon/assets/sprites.json \
         ./usr/share/applications/com.vantorstudio.salon.desktop ./usr/share/metainfo/com.vantorstudio.salon.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/com.vantorstudio.salon.svg ./usr/share/man/man6/salon.6.gz \
         ./usr/share/doc/salon/copyright ./usr/share/doc/salon/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
# No error and no warning; the informational tags that remain are explained in docs/packaging.md.
report=$(lintian --pedantic --info --display-info "$deb" 2>&1 | grep -v "running with root privileges" || true)
if grep -q "^[EW]:" <<<"$report"; then fail "lintian finds faults in the package:"$'\n'"$report"; fi
allowed="arch-dep-package-has-big-usr-share|package-contains-documentation-outside-usr-share-doc|spelling-error-in-binary"
unexplained=$(grep "^[IPX]:" <<<"$report" | grep -Ev "^[IPX]: salon: ($allowed) " || true)
[ -z "$unexplained" ] || fail "lintian tags not explained in docs/packaging.md:"$'\n'"$unexplained"
echo "install test: installed, played and packaged"
