#!/usr/bin/env bash
# Builds the plug-in and the standalone program, installs the VST3 bundle into ~/.vst3 and
# starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLIP_BUILD_TESTS=OFF -DVELLIP_BUILD_BENCHMARKS=OFF
cmake --build build/release --target Vellip_VST3 Vellip_Standalone --parallel "$(nproc)"

artefacts=build/release/src/Vellip_artefacts/Release
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vellip.vst3"
cp -r "$artefacts/VST3/Vellip.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vellip.vst3"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the standalone program is built at $artefacts/Standalone/Vellip but not started."
    exit 0
fi

exec "$artefacts/Standalone/Vellip"
