#!/usr/bin/env bash
# Installs the Debian packages a command needs when they are missing (sudo when not root).
# Usage: tools/deps.sh GROUP...   groups: build test window web browser
# Each package is installed on its own, so one that cannot be installed (a conflict with a Node.js
# from elsewhere, say) never keeps the others out; the failures are named with apt's reason, and the
# exit code is 1 when any package of the asked groups is still missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

pkgs=()
for group in "$@"; do
  while read -r line; do
    line=${line%%#*}
    set -- $line
    [ $# -ge 1 ] || continue
    # "group package", or a bare package name for the build group.
    if [ $# -eq 1 ]; then set -- build "$1"; fi
    [ "$1" = "$group" ] && pkgs+=("$2")
  done < "$here/debian-packages.txt"
done

# Packages that are only wanted for a command: the command on the PATH is enough, whatever brought it.
command_of() {
  case "$1" in
    npm) echo npm ;;
    nodejs) echo node ;;
    python3) echo python3 ;;
    emscripten) echo emcc ;;
    chromium) echo chromium ;;
    *) echo "" ;;
  esac
}

missing=()
for p in "${pkgs[@]}"; do
  cmd=$(command_of "$p")
  if [ -n "$cmd" ] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >&2 || echo "deps: apt-get update failed; trying the package lists there are" >&2
failed=()
for p in "${missing[@]}"; do
  if ! out=$($sudo apt-get install -y -qq --no-install-recommends "$p" 2>&1); then
    echo "deps: cannot install $p:" >&2
    printf '%s\n' "$out" | grep -E '^(E:|W:| )' | sed 's/^/deps:   /' >&2 || true
    failed+=("$p")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "deps: not installed: ${failed[*]}" >&2
  exit 1
fi
