#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache
  libgtest-dev libbenchmark-dev
  libboost-dev
  libsuitesparse-dev
  libmxml-dev
  librsvg2-bin
  postgresql libpq-dev
  libsqlite3-dev
  libjsoncpp-dev pkg-config
  swig python3-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
