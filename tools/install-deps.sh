#!/usr/bin/env bash
# Installs the Debian packages Wyrm Hollow builds, runs and tests with.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  libogre-1.12-dev ogre-1.12-tools libsdl2-dev
  libois-dev
  liblua5.2-dev libluabind-dev
  libbullet-dev
  libfreetype-dev
  libtinyxml-dev
  libcurlpp-dev libcurl4-openssl-dev
  libboost-dev
  libopenal-dev libvorbis-dev
  libgtest-dev googletest
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick zip
  vorbis-tools sox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if [ "${WH_SKIP_APT_UPDATE:-0}" != 1 ]; then apt-get update -qq; fi
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
