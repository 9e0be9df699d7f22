#!/usr/bin/env bash
# Installs, through apt-get, the Debian packages the build and the tests need, and only those
# that are missing, so a machine that has them all is not touched.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libssl-dev openssl libxml2-dev zlib1g-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xmlsec1 libxml2-utils python3
  libp11-kit-dev softhsm2 opensc
  qt6-base-dev qt6-pdf-dev qt6-translations-l10n libzint-dev libarchive-dev
  fonts-liberation fonts-dejavu-core
  poppler-utils zbar-tools ghostscript
  libarchive-tools 7zip python3-py7zr
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
