#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, the demo catalogue
# and the benchmarks need. Packages already installed are skipped, so a
# second run does nothing and asks no package server.
set -euo pipefail

packages=(
    # compiler and build
    build-essential cmake pkg-config
    # Qt 6 Widgets, PrintSupport and Test with the offscreen platform
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # Firebird client and the embedded engine (libEngine12.so)
    firebird-dev libfbclient2 firebird3.0-common firebird3.0-server-core
    # isql-fb, for looking into a catalogue by hand
    firebird3.0-utils
    # JPEG decoding
    libjpeg62-turbo-dev
    # pdfinfo and pdftoppm read the demo documents
    poppler-utils
    # the catalogue tool's spreadsheet files and its PDF page rendering
    libcsv-dev libpoppler-qt6-dev
    # a virtual display for the browser where there is no screen
    xvfb xauth
    # xprop and xdotool read the browser's window titles on it and type the
    # staff keys; ImageMagick's import takes screenshots by hand
    x11-utils xdotool imagemagick
    # the window-system test reads the screen straight from the X server
    libxcb1-dev
    # the long-run benchmark's visitor: real input through XTest, the
    # screen's changes through Damage; its plot script draws with matplotlib
    libxcb-xtest0-dev libxcb-damage0-dev python3-matplotlib
    # the screens' fonts and metric-compatible stand-ins for the Windows ones
    fonts-dejavu-core fonts-crosextra-carlito fonts-liberation
    # libFuzzer for the JPEG decoder's fuzz target
    clang libclang-rt-14-dev
    # the kiosk: the staff PIN's slow hash, the web address as a QR code
    # (read back by zbarimg in the tests), the service manager's readiness
    # and watchdog
    libsodium-dev libqrencode-dev zbar-tools libsystemd-dev
    # the kiosk session on Wayland and its screenshot test
    cage xwayland grim qt6-wayland
    # xdg-open, which hands documents to the desktop's viewer
    xdg-utils
    # reading aloud: Qt TextToSpeech through speech-dispatcher to espeak-ng;
    # Debian's qt6-speech-dev does not pull in the QML integration its CMake
    # package asks for
    qt6-speech-dev libqt6texttospeech6 qt6-speech-speechd-plugin speech-dispatcher
    speech-dispatcher-espeak-ng espeak-ng qt6-declarative-dev
    # the kiosk's figures: promtool checks their file, node_exporter serves
    # it in the tests as on a fleet's kiosks
    prometheus prometheus-node-exporter curl
    # published catalogues: OSTree repositories, their GPG signatures, the
    # fetch's bandwidth bound; nginx serves them to the tests, curl and
    # rsync are the sync benchmark's floors; libostree's C API answers the
    # sync's questions about its own repository without a process each;
    # libgpgme-dev sets up the signature checks libostree makes with it
    ostree libostree-dev libgpgme-dev gnupg trickle nginx-light rsync
)

missing=()
for package in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    if [ "$status" != "install ok installed" ]; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
