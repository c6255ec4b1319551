#!/usr/bin/env bash
# Renders the product icon pictures (src/resources/images/Icon256.png and Icon1024.png) from the
# logo icon, with the project's own drawing code. Run after changing the logo.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target vellip_product_icon

mkdir -p src/resources/images
for size in 256 1024; do
    "$build/tests/tools/vellip_product_icon" src/resources/icons/Vellip_Logo.svg "$size" "src/resources/images/Icon$size.png"
done
echo "wrote src/resources/images/Icon256.png and Icon1024.png"
