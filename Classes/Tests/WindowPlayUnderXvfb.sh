#!/bin/sh
# Level 0 played in a window by keys a person would press, sent through the X server (xdotool, under an X server
# the test starts itself): Right held, Space tapped while running, then "p" to pause and Right held again. The
# frames the run writes show the character moving right and leaving the ground before the pause, and staying
# where it is while paused; the game's probe sees the same. Closing the window (as a window manager's close
# button does) ends the run with status 0 and a complete WAV file. Skips, saying why, only when no X server can
# be started or xdotool is missing.
# Arguments: the player, the bundle, the frame tracker, the window closer, a scratch path.
player="$1"
bundle="$2"
tracker="$3"
closer="$4"
scratch="$5"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
. "$(dirname "$0")/XvfbServer.sh"
start_xvfb "$scratch" xdotool

"$player" --bundle "$bundle" --window --screen 568x320@1 --png "$scratch/frames" --wav "$scratch/run.wav" \
  --data "$scratch/data" > "$scratch/run.log" 2>&1 &
run=$!
# The window, once the level's first frames are shown.
window=""
for i in $(seq 1 300); do
  grep -q "game probe: scene" "$scratch/run.log" 2> /dev/null && window=$(xdotool search --onlyvisible --name '^Quarn$' 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 $run 2> /dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill $run 2> /dev/null; wait $run
  tail -n 30 "$scratch/run.log"
  echo "no window of the level came up"
  exit 1
fi
# With no window manager the keys go to the window under the pointer.
xdotool mousemove --window "$window" 20 20
sleep 1.5
frame_now() { ls "$scratch/frames" | wc -l; }
mark() { echo "$1 at frame $(frame_now)"; }
running=$(( $(frame_now) + 1 ))
mark "right down"
xdotool keydown Right
sleep 0.6
xdotool keydown space
sleep 0.15
xdotool keyup space
sleep 1.0
xdotool keyup Right
sleep 1.0
pausing=$(frame_now)
mark "pause"
xdotool key p
sleep 0.5
paused=$(( $(frame_now) + 1 ))
mark "paused, right down"
xdotool keydown Right
sleep 1.0
xdotool keyup Right
closing=$(frame_now)
mark "closing"
"$closer" "$window" || echo "the close request was not sent"
wait $run
status=$?
grep -v "16GB\|Filename\|^ *$" "$scratch/run.log" | grep "player x\|game probe: frame .* jump\|Exception\|ERROR\|error" | tail -n 20
echo "status $status"
frames=$(frame_now)
samples=$(( ($(wc -c < "$scratch/run.wav") - 44) / 4 ))
echo "$frames frames, WAV of $samples sample frames for $(( frames * 1600 ))"
# The frames from one to another (numbers from 1) through the tracker; prints its verdict line.
track() { "$tracker" $(seq "$1" "$2" | awk -v f="$scratch/frames" '{ printf "%s/frame-%06d.png\n", f, $1 }') | tail -n 1; }
running=$(track $running $pausing)
paused=$(track $paused $closing)
echo "running: $running"
echo "paused: $paused"
moved=$(echo "$running" | awk '{ print $4 }')
rose=$(echo "$running" | awk '{ print $13 }')
stood=$(echo "$paused" | awk '{ print $4 }')
[ $status -eq 0 ] && [ $samples -eq $(( frames * 1600 )) ] && [ "$moved" -ge 30 ] && [ "$rose" -ge 20 ] && [ "$stood" -le 2 ] && [ "$stood" -ge -2 ] &&
  echo "the character ran right, jumped and stood still while paused"
