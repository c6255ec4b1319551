#!/usr/bin/env bash
# Builds the plug-in and the standalone program, installs the VST3 bundle into ~/.vst3 and
# starts the standalone program. It builds in the release folder of scripts/test.sh and leaves
# that folder's test options as they are, so that the two commands in either order never
# reconfigure or rebuild what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"

folder="${VELLIP_BUILD_ROOT:-build}/release"
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLIP_SANITIZERS=
cmake --build "$folder" --target Vellip_VST3 Vellip_Standalone --parallel "${VELLIP_JOBS:-$(nproc)}"

artefacts=$folder/src/Vellip_artefacts/Release
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vellip.vst3"
cp -r "$artefacts/VST3/Vellip.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vellip.vst3"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the standalone program is built at $artefacts/Standalone/Vellip but not started."
    exit 0
fi

exec "$artefacts/Standalone/Vellip"
