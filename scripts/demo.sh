#!/usr/bin/env bash
# Main job: wraps a real plug-in from Debian's archive and loads it in a host.
#
# Copies MVerb-vst.so and, beside it, the built wrapper as MVerb-vstVo.so (real copies, not links)
# into a fresh folder, loads the wrapper in the command-line host, processes one second of audio,
# opens the editor (the control bar above the plug-in's own editor) on the X display, or under
# Xvfb when there is none, and writes its picture to editor.png in that folder; then prints what
# the host sees and the paths the wrapper chose for its files.
#
#   scripts/demo.sh <build folder> [plug-in .so to wrap]
set -euo pipefail
build="${1:?build folder}"
plugin="${2:-/usr/lib/vst/MVerb-vst.so}"
wrapper_so="$build/Nelvotrix-64-R.so"
host="$build/tests/support/nelvo-host"

for f in "$wrapper_so" "$host" "$plugin"; do
  [ -e "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

folder="$(mktemp -d "${TMPDIR:-/tmp}/nelvotrix-demo.XXXXXX")"
name="$(basename "$plugin" .so)"
cp "$plugin" "$folder/$name.so"
cp "$wrapper_so" "$folder/${name}Vo.so"

echo "== wrapping $plugin"
echo "   $folder/$name.so"
echo "   $folder/${name}Vo.so (the wrapper)"
echo
echo "== what the host sees"
# JUCE's own loading messages go to stderr.
picture="$folder/editor.png"
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
"${display[@]}" "$host" --quiet-programs --editor-png "$picture" "$folder/${name}Vo.so" 2>/dev/null
echo
echo "== the editor: the control bar above the plug-in's own editor"
if [ -f "$picture" ]; then
  echo "picture: $picture"
else
  echo "no picture (no X display and no xvfb-run)"
fi

# The wrapper logs every path it chose; its log file lies below the user's home.
log="$(find "$HOME/.config/Vorlenk/Nelvotrix" "$HOME/Documents/Vorlenk/Nelvotrix" "$folder" \
        -name "${name}Vo.log" -newer "$folder/${name}Vo.so" 2>/dev/null | head -n 1 || true)"
echo
echo "== paths the wrapper chose"
if [ -n "$log" ]; then
  settings="$(sed -n "s/.*The local settings file is '\(.*\)'\..*/\1/p" "$log" | head -n 1)"
  echo "data folder: $(dirname "$settings")"
  echo "log file:    $log"
  sed -n "s/.*\t\(The [a-zA-Z ]* file is '.*'\.\)/  \1/p" "$log"
  if grep -q $'\tError\t' "$log"; then
    echo "errors:"
    grep $'\tError\t' "$log" | cut -f4- | sed 's/^/  /'
  fi
else
  echo "no log file found"
fi

echo
echo "== importing the plug-in's bank into a presets database"
"$build/tests/import/nelvo-import" "$folder/$name.so" "$folder/Demo.NelvotrixPresets" 2>/dev/null
