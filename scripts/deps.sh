#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the tests) need, where missing.
set -euo pipefail

packages=(build-essential clang libclang-rt-dev cmake ninja-build pkg-config lld
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  libgtest-dev libbenchmark-dev libxlsxwriter-dev libminizip-dev zlib1g-dev qtkeychain-qt6-dev libpq-dev libsqlite3-dev
  libixion-dev libboost-dev
  fonts-dejavu-core)
if [ "${1:-}" = test ]; then
  # The URW fonts, which most desktops have through the print stack, make the printout
  # tests run once in their type and once without them (tests/CMakeLists.txt).
  packages+=(postgresql python3 python3-openpyxl libreoffice-calc-nogui clang-format poppler-utils fonts-urw-base35)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
