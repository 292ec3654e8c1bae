#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Kesta need.
# Only what is missing is installed; the package lists are refreshed once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config file  # file: CPack finds the libraries of the .deb with it
  clang-format  # the formatting check of .ci/run
  libsqlcipher-dev sqlcipher sqlite3
  nlohmann-json3-dev libzip-dev
  qt6-base-dev libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils python3 python3-xlrd unzip zip poppler-utils
  fonts-liberation  # Arial's metrics for the printed choice form
  xvfb xauth time
  qt6-translations-l10n  # German texts of Qt's own dialogs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
