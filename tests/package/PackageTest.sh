#!/usr/bin/env bash
# PackageTest.sh CPACK CPACK_CONFIG WORK NAME PACKAGE_ID
# Builds the .deb into WORK, unpacks it with dpkg-deb and runs the unpacked game headless with no
# --bundle, so it has to find its own pictures and font from where it was unpacked.
set -euo pipefail
cpack=$1 config=$2 work=$3 name=$4 id=$5

for tool in "$cpack" dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    # Under CI every test runs: a missing tool fails the run instead of skipping it.
    [ "${CI:-}" = "true" ] && { echo "FAIL: $tool is missing (./run test installs cmake and dpkg)"; exit 1; }
    echo "SKIPPED: $tool is missing (install cmake and dpkg); the package cannot be built here"
    exit 77
  fi
done

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $work/out, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

dpkg-deb --field "$deb" Version | grep -qx '1\.0\.1-[0-9]*' || fail "version is $(dpkg-deb --field "$deb" Version)"
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "section is not games"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
for f in "usr/games/$name" "usr/share/games/$name/Res/script-1.csv" "usr/share/applications/$id.desktop" \
         "usr/share/icons/hicolor/256x256/apps/$name.png" "usr/share/icons/hicolor/16x16/apps/$name.png" \
         "usr/share/doc/$name/copyright" "usr/share/doc/$name/changelog.Debian.gz" "usr/share/man/man6/$name.6.gz"; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
# A symlink into the build machine's fonts would dangle on a player's machine.
font=$share/games/$name/Fonts/1.ttf
[ -f "$font" ] && [ ! -L "$font" ] || fail "Fonts/1.ttf is not a real file in the package"
grep -q "^Exec=$name$" "$share/applications/$id.desktop" || fail "the menu entry does not start $name"
grep -q "OFL-1.1" "$share/doc/$name/copyright" || fail "the copyright file does not carry the font's licence"
if dpkg-deb -c "$deb" | grep -Eq 'tests?/|bench|assetgen|\.a$|gtest'; then
  fail "tests, benchmarks or tools were packaged: $(dpkg-deb -c "$deb" | grep -E 'tests?/|bench|assetgen|\.a$|gtest')"
fi

printf 'wait 4000\ndump -\n' >"$work/home.txt"
# Start from elsewhere, so nothing is found relative to the working folder either.
status=0
(cd / && "$root/usr/games/$name" --headless --data "$work/data" --script "$work/home.txt") >"$work/dump.json" \
  2>"$work/stderr.log" || status=$?
[ $status -eq 0 ] || { cat "$work/stderr.log"; fail "the unpacked game exited with $status"; }
grep -Eq '"scene": *"Home"' "$work/dump.json" || { cat "$work/stderr.log"; fail "the unpacked game did not reach Home"; }
[ -f "$work/data/optionfile.json" ] || fail "the unpacked game wrote no save file"
echo "unpacked game reached Home"

if command -v lintian >/dev/null; then
  # Root runs draw a notice from lintian, not a finding.
  status=0
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v 'running with root privileges' "$work/lintian.log" || true
  [ $status -eq 0 ] || fail "lintian reports errors (exit $status)"
  echo "lintian: no errors"
else
  echo "note: lintian is missing, the package was not checked by it (./run installs it)"
fi
echo "package test passed"
