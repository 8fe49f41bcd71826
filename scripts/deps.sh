#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: it installs only what is missing. A CI stage that needs
# more passes its packages as arguments: `bash scripts/deps.sh clang-14`.
set -euo pipefail

packages=(
  g++ cmake make pkg-config dpkg-dev
  libsdl2-dev libsdl2-image-dev libpng-dev libsdl2-mixer-dev libsdl2-ttf-dev libvorbis-dev
  nlohmann-json3-dev libgtest-dev libbenchmark-dev
  xvfb xauth libxtst-dev
  pocketsphinx pocketsphinx-en-us  # tools/score_voices.py, the content stage's voice score
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
# A fresh desktop runs its own package manager at boot: wait for its lock
# (up to ten minutes) instead of failing at once.
wait_lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${wait_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
