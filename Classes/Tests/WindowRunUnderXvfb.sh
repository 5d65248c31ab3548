#!/bin/sh
# A window run under an X server the test starts itself (Xvfb, on the first free display number, its root
# white): the window shows the frames (an xwd screenshot of it holds the hero's body in its centre, as the main camera
# follows the hero, where a window that never got a frame shows the white beneath it, with no GL context error on the way), and a run whose
# GL contexts fail (SDL's GL renderer taking the thread's current context) ends with status 1. Skips, saying why,
# only when no X server can be started.
# Arguments: the player, the bundle, a scratch path.
player="$1"
bundle="$2"
scratch="$3"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
. "$(dirname "$0")/XvfbServer.sh"
start_xvfb "$scratch" xwd

# The xwd header: its size at byte 0, the bits per pixel at 44, the bytes per line at 48, the colour count at
# 76, all big-endian 32-bit; the pixels follow the header and the colour table (12 bytes a colour).
word() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# The hero's body, drawn (200, 30, 40): (40, 30, 200) as blue, green, red bytes, each within 2.
near() { d=$(( $(printf '%d' "0x$1") - $2 )); [ "$d" -ge -2 ] && [ "$d" -le 2 ]; }
# Prints a shot's size and centre pixel; succeeds when that pixel is the hero's.
shows_hero() {
  [ "$(word "$1" 44)" = 32 ] || { echo "a screenshot of $(word "$1" 44) bits a pixel"; return 1; }
  width=$(word "$1" 16); height=$(word "$1" 20); line=$(word "$1" 48)
  offset=$(( $(word "$1" 0) + $(word "$1" 76) * 12 + (height / 2) * line + (width / 2) * 4 ))
  pixel=$(od -An -tx1 -j "$offset" -N4 "$1" | tr -d ' \n')
  echo "window ${width}x${height}, centre pixel $pixel (blue green red, then pad)"
  near "$(echo "$pixel" | cut -c1-2)" 40 && near "$(echo "$pixel" | cut -c3-4)" 30 && near "$(echo "$pixel" | cut -c5-6)" 200
}

# 1. The frames reach the window: a paced run, shot again and again while it runs (a loaded machine may take
# seconds to load the bundle, and the window may close soon after its first frames), until a shot shows the hero.
"$player" --bundle "$bundle" --window --screen 160x120@1 --display-link paced --frames 240 --data "$scratch/data" \
  > "$scratch/run.log" 2>&1 &
run=$!
shot=""
last=""
while [ -z "$shot" ] && kill -0 $run 2> /dev/null; do
  sleep 0.1
  if xwd -silent -name Quarn -out "$scratch/window.xwd" 2> /dev/null && [ -s "$scratch/window.xwd" ]; then
    last=$(shows_hero "$scratch/window.xwd") && shot=yes
  fi
done
wait $run
status=$?
cat "$scratch/run.log"
[ -n "$last" ] && echo "$last"
if [ -z "$shot" ] || [ $status -ne 0 ]; then
  echo "the window run failed (status $status, ${last:+last screenshot not the hero}${last:-no screenshot})"
  exit 1
fi
echo "window shows the hero"

# 2. A GL failure ends the run with status 1: SDL's GL renderer makes its own context current on the thread.
SDL_RENDER_DRIVER=opengl "$player" --bundle "$bundle" --window --screen 160x120@1 --display-link virtual --frames 30 \
  --data "$scratch/data" > "$scratch/failing.log" 2>&1
failing=$?
if [ $failing -ne 1 ] || ! grep -q "could not be made current" "$scratch/failing.log" ||
  grep -q "AddressSanitizer\|runtime error" "$scratch/failing.log"; then
  grep -v "16GB\|Filename\|^ *$" "$scratch/failing.log" | tail -20
  echo "a run whose GL failed ended with status $failing, not with its display failure"
  exit 1
fi
echo "a GL failure ends the run with status 1"
