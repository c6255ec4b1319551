#!/usr/bin/env bash
# The standalone program as a person uses it, on the X display in DISPLAY, with ALSA's null
# device as the default output (a private .asoundrc in a temporary HOME): it starts, shows its
# window, is closed through the window system's close request, and starts again with what its
# settings file keeps; a SIGTERM ends it in order too, and a damaged settings file is put aside.
# A screenshot of each stage is left in the output folder.
#
#     end-to-end.sh PROGRAM XWINDOW-TOOL OUTPUT-FOLDER
set -euo pipefail

program=$1
xwindow=$2
output=$3

mkdir -p "$output"
rm -f "$output"/*.png
home=$(mktemp -d "${TMPDIR:-/tmp}/vellip-e2e-home-XXXXXX")
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT

cat >"$home/.asoundrc" <<'ASOUNDRC'
pcm.!default {
    type null
}
ASOUNDRC

settings="$home/.config/Korlendaxis/Vellip/state.kxd"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

check_file_has() {
    local what=$1 pattern=$2 file=$3
    grep -q -- "$pattern" "$file" || fail "$what (no '$pattern' in $(basename "$file"))"
}

check_file_lacks() {
    local what=$1 pattern=$2 file=$3
    if grep -q -- "$pattern" "$file"; then fail "$what ('$pattern' in $(basename "$file"))"; fi
}

window=""

# Starts the program and waits for its window to show.
start_program() {
    HOME="$home" "$program" >"$output/program.log" 2>&1 &
    program_pid=$!
    # xdotool gives up on the first window that vanishes while it looks at the tree (the program
    # makes and drops windows of its own while it starts), so it looks again until the window is
    # there, the program has ended, or 30 seconds have passed.
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Vellip$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "the window did not show"
        cat "$output/program.log" >&2
        exit 1
    fi
    # The first paint follows the mapping of the window.
    xdotool sync >/dev/null 2>&1 || true
    sleep 1
}

# Waits for the program to end by itself and checks that it ended well.
wait_for_exit() {
    local what=$1 status=0
    for _ in $(seq 1 200); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "$what: the program did not end"
        kill -KILL "$program_pid"
    fi
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "$what: the program ended with status $status"
}

screenshot() {
    "$xwindow" screenshot "$output/$1.png" || fail "no screenshot $1"
}

"$xwindow" atoms - || fail "the window-manager atoms were not created"

# JACK is loaded at run time when present, so the program also starts where it is not installed.
if ldd "$program" | grep -q libjack; then fail "the program is linked to the JACK library"; fi

echo "== first start"
start_program
screenshot 01-first-start
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
[ "$width" = 1067 ] && [ "$height" = 800 ] || fail "the window is ${width}x${height}, not 1067x800"
[ ! -e "$settings" ] || fail "the settings file was written before the program ended"

echo "== closed through the window system's close request"
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request"
[ -f "$settings" ] || { fail "no settings file after closing"; exit 1; }
cp "$settings" "$output/state-after-first-run.kxd"
check_file_has "a device was open" 'audio-device="default"' "$settings"
check_file_has "the default preset played" 'loadedPreset="Dizer Oridar"' "$settings"
check_file_lacks "the root keeps no mappings of its own" '<korlendaxis.vellip_State.*midiMappings' "$settings"

# What another run would have left: a mapping learned, MIDI input ignored, another preset
# loaded, and a MIDI input that is gone now.
sed -i -e 's|<Map/>|<Map><M name="WET" cc="20"/></Map>|' \
       -e 's|ignoreMidiInput="0"|ignoreMidiInput="1"|' \
       -e 's|loadedPreset="Dizer Oridar"|loadedPreset="Freak Break"|' \
       -e 's|<MIDI-Inputs/>|<MIDI-Inputs><I name="Gone Keys">99-0</I></MIDI-Inputs>|' "$settings"

echo "== second start, ended by SIGTERM"
start_program
screenshot 02-second-start
kill -TERM "$program_pid"
wait_for_exit "SIGTERM"
cp "$settings" "$output/state-after-second-run.kxd"
check_file_has "the mapping came back" '<M name="WET" cc="20"/>' "$settings"
check_file_has "the ignore flag came back" 'ignoreMidiInput="1"' "$settings"
check_file_has "the device came back" 'audio-device="default"' "$settings"
check_file_has "the sound starts from the default preset" 'loadedPreset="Dizer Oridar"' "$settings"
check_file_lacks "an unplugged MIDI input is not kept" 'Gone Keys' "$settings"

echo "== a damaged settings file"
head -c 300 "$settings" >"$settings.cut"
mv "$settings.cut" "$settings"
start_program
screenshot 03-after-damaged-settings
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after a damaged file"
[ -f "${settings}.unreadable" ] || fail "the damaged file was not kept aside"
check_file_has "a new settings file was written" '</korlendaxis.vellip_State>' "$settings"
check_file_lacks "the mapping of the damaged file is not read" '<M name="WET"' "$settings"

# The stages below work the window with the display server's own mouse, at places of the
# window's 1067x800 layout: the header's play, undo, redo, library and settings buttons, the first
# step of the left sequence, a row of the library's list.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
}

# Moves the pointer to a place without controls, so no tooltip comes up over what is compared.
park_pointer() {
    xdotool mousemove --window "$window" 530 792
}

# Paints the first step of the left sequence with a short drag near the top of its bar.
paint_first_step() {
    xdotool mousemove --window "$window" 93 330 mousedown 1
    xdotool mousemove --window "$window" 94 332 mouseup 1
}

# The steps as the window edits them: the stored block's leading part (flags and repeat counts of
# every step, then the sequences played). Its end holds the steps' play orders, which are shuffled
# afresh at each start, so it is left out of comparisons between runs.
steps_of() {
    grep -o 'allStepsData="[^"]*"' "$1" | head -n 1 | cut -c 1-1100
}

# Screenshots until two in a row differ (moving) or match (still), for up to ten seconds.
wait_until_screen() {
    local want=$1 name=$2 previous current
    previous="$output/$name-a.png"
    current="$output/$name-b.png"
    "$xwindow" screenshot "$previous" || return 1
    for _ in $(seq 1 40); do
        sleep 0.25
        "$xwindow" screenshot "$current" || return 1
        if cmp -s "$previous" "$current"; then
            [ "$want" = still ] && return 0
        else
            [ "$want" = moving ] && return 0
        fi
        mv "$current" "$previous"
    done
    return 1
}

original_steps=$(steps_of "$output/state-after-first-run.kxd")
[ -n "$original_steps" ] || fail "no step data in the first run's settings file"

echo "== play and stop with the window's own transport"
start_program
park_pointer
wait_until_screen still 04-before-play || fail "the window did not come to rest before play"
click_at 313 45
park_pointer
wait_until_screen moving 05-playing || fail "nothing moved after play"
click_at 313 45
park_pointer
wait_until_screen still 06-stopped || fail "the window kept moving after stop"
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after playing"

echo "== a painted step, undone and redone"
start_program
paint_first_step
park_pointer
screenshot 07-painted-step
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after painting"
cp "$settings" "$output/state-after-painting.kxd"
painted_steps=$(steps_of "$settings")
[ -n "$painted_steps" ] && [ "$painted_steps" != "$original_steps" ] || fail "painting the first step changed no step"

start_program
paint_first_step
click_at 792 45
park_pointer
screenshot 08-undone
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after undo"
cp "$settings" "$output/state-after-undo.kxd"
[ "$(steps_of "$settings")" = "$original_steps" ] || fail "undo did not bring the steps back"

start_program
paint_first_step
click_at 792 45
click_at 826 45
park_pointer
screenshot 09-redone
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after redo"
cp "$settings" "$output/state-after-redo.kxd"
[ "$(steps_of "$settings")" = "$painted_steps" ] || fail "redo did not paint the step again"

echo "== another factory preset loaded from the library"
start_program
click_at 711 45
sleep 0.5
screenshot 10-library
xdotool mousemove --window "$window" 367 448 click --repeat 2 --delay 80 1
park_pointer
screenshot 11-loaded-from-library
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after loading from the library"
check_file_has "the library's row was loaded" 'loadedPreset="Freak Break"' "$settings"

echo "== the settings panel shown again while the sound plays"
start_program
click_at 313 45
click_at 977 45
click_at 977 45
click_at 977 45
park_pointer
sleep 0.5
screenshot 12-settings-shown-again
kill -0 "$program_pid" 2>/dev/null || fail "the program ended while the settings panel rescanned the devices"
"$xwindow" close "$window" || fail "the close request was not sent"
wait_for_exit "close request after showing the settings panel"
check_file_has "the device played on" 'audio-device="default"' "$settings"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $output" >&2
    exit 1
fi
echo "all stages passed; screenshots in $output"
