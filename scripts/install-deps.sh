#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the benchmarks and the format check need.
# Set RIGWRIGHT_SKIP_DEPS=1 to skip this step on a machine that already has them.
set -euo pipefail

if [ "${RIGWRIGHT_SKIP_DEPS:-0}" = "1" ]; then
    exit 0
fi

packages=(
    build-essential
    cmake
    pkg-config
    qt6-base-dev
    qt6-qpa-plugins
    libgl-dev
    libsqlcipher-dev
    libbenchmark-dev
    fonts-dejavu-core
    clang-format
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${packages[@]}"
