#!/usr/bin/env bash
# A game played live through the off-screen window on the real clock, recorded, and replayed headless
# to the same final dump: pauses (with their rewarded advertisements watched), a death and a continue,
# a second death and a decline. The snake keeps away from toads for MINUTES (default 3), then hunts
# them. Prints the recording's size, frames, game time and the replay's wall time; keeps the recording
# and both dumps in OUT_DIR (default build/hand-played-session).
#   tools/hand-played-session.sh [MINUTES] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build" -j8 --target hand_played_session snake >/dev/null
SNAKE_SESSION_MINUTES=${1:-3} SNAKE_SESSION_KEEP=${2:-$root/build/hand-played-session} \
  "$root/build/tests/e2e/hand_played_session"
