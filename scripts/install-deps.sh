#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Quillory needs.
# Idempotent: only missing packages are fetched, and apt-get update runs only when something is missing.
set -euo pipefail

PACKAGES=(
    # build
    build-essential cmake ninja-build pkg-config clang-format
    # fuzz targets (libFuzzer with ASan and UBSan)
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libssl-dev openssl pandoc chromium
    # end-to-end tests: a real X server, window manager and tray host, and tools to drive them
    xvfb xauth jwm trayer xdotool x11-utils imagemagick python3
    # a Wayland desktop with an X server beside it: a headless compositor and Qt's Wayland platform
    weston qt6-wayland
    # file association, and the desktop tools its tests check it with
    shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl libglib2.0-bin
    # fonts
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
