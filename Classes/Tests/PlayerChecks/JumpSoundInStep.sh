#!/bin/sh
# The jump's sound in step with the frames: level 0 under the walk input for 200 frames at the game's 30 frames a
# second, once as it is and once without its jumps, each into a WAV file. Each file holds exactly 200 × 48000 ÷ 30
# sample frames, and the two runs, identical until the first jump, part at the first sample of the jump's sound:
# the first sample of the frame the jump starts in (frame J begins at sample (J - 1) × 1600), within one mix block.
# A run at "--frame-rate 60" writes 800 sample frames a frame.
# Arguments: the player, the bundle, the walk input, a scratch path.
player="$1"
bundle="$2"
input="$3"
scratch="$4"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
grep -v space "$input" > "$scratch/still.input"
for run in jump still; do
  if [ $run = jump ]; then script="$input"; else script="$scratch/still.input"; fi
  "$player" --bundle "$bundle" --display-link virtual --screen 568x320@1 --frames 200 --input "$script" \
    --wav "$scratch/$run.wav" --data "$scratch/$run-data" > "$scratch/$run.log" 2>&1 || { cat "$scratch/$run.log"; exit 1; }
done
echo "sample frames: $(( ($(wc -c < "$scratch/jump.wav") - 44) / 4 )) and $(( ($(wc -c < "$scratch/still.wav") - 44) / 4 ))"
# At a tick rate of the user's, 60 frames a second, each frame is 800 sample frames.
"$player" --bundle "$bundle" --display-link virtual --frame-rate 60 --screen 568x320@1 --frames 60 --wav "$scratch/fast.wav" \
  --data "$scratch/fast-data" > "$scratch/fast.log" 2>&1 || { cat "$scratch/fast.log"; exit 1; }
echo "at 60 frames a second: $(( ($(wc -c < "$scratch/fast.wav") - 44) / 4 )) sample frames"
jump=$(sed -n 's/^game probe: frame \([0-9]*\) the first jump starts$/\1/p' "$scratch/jump.log")
byte=$(cmp "$scratch/jump.wav" "$scratch/still.wav" | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
if [ -z "$jump" ] || [ -z "$byte" ]; then
  echo "no jump (frame '$jump') or no sound of it (first differing byte '$byte')"
  exit 1
fi
sample=$(( (byte - 45) / 4 ))
start=$(( (jump - 1) * 1600 ))
echo "the jump starts in frame $jump (sample $start); its sound from sample $sample"
[ $sample -ge $start ] && [ $sample -lt $(( start + 1024 )) ] && echo "jump sound in step"
