#!/usr/bin/env bash
# Installs the Debian packages a command needs when they are missing (sudo when not root).
# Usage: tools/deps.sh GROUP...   groups: build test window web browser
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

missing=()
for p in "${pkgs[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >&2
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
