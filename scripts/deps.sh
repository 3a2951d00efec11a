#!/usr/bin/env bash
# Installs the Debian packages that building, testing and fuzzing need; packages already
# present are left alone, so this is quick on a machine that has everything.
set -euo pipefail

# chromium-headless-shell: the match report's test opens the page in a real browser.
pkgs=(cmake make g++ zlib1g-dev libboost-dev libgtest-dev libgmock-dev libbenchmark-dev
      python3 clang libclang-rt-dev chromium-headless-shell)

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
