#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the benchmarks, the format check and the
# Debian package (cpack, dpkg-shlibdeps and the validators of its desktop files) and the fuzz
# build (clang with its libFuzzer runtime, llvm-symbolizer for readable reports) need, and the
# QLC+ fixture library (qlcplus-data, data files only) that File > Import QLC+ Fixture... starts
# in and the survey of `make qxf-survey` reads.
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
    dpkg-dev
    file
    desktop-file-utils
    appstream
    man-db
    clang
    libclang-rt-dev
    llvm
    qlcplus-data
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${packages[@]}"
