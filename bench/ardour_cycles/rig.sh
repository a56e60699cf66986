# Sourced by the Ardour rig's scripts (run.sh, drops.sh) with PLUGIN set to the built plug-in: Ardour
# 7.3 with a screen (Xvfb 1600x1000, openbox) and JACK's dummy driver, a track with the plug-in
# wrapping MVerb (/usr/lib/vst/MVerb-vst.so), its window opened from the mixer strip and put at
# 830,480. Leaves: W (work folder), OUT (pictures), X (xcycle), ARDOUR (its process), OPENBOX (the
# window manager's process), PLUG (Ardour's plug-in window), PX, PY (the editor's top-left), PROC_X,
# PROC_Y (the processor in the mixer strip), and the helpers below. Needs ardour, jackd, Xvfb,
# openbox, xdotool, wmctrl, cc and Xlib's headers. The clicks are at the places where a fresh
# Ardour 7.3 lays out its windows on that screen; every step is checked and a failing one ends the
# run.
HERE=$(cd "$(dirname "$0")" && pwd)
W=$(mktemp -d /tmp/nelvo-ardour.XXXXXX)
OUT=${NELVO_ARDOUR_OUT:-$W}
mkdir -p "$OUT"
export HOME=$W/home JACK_DEFAULT_SERVER=nelvo$$ JACK_NO_AUDIO_RESERVATION=1
PIDS=()
cleanup() { for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
die() { echo "STOPPED: $*" >&2; import -window root "$OUT/stopped.png" 2>/dev/null; exit 1; }
cc -O2 -o "$W/xcycle" "$HERE/xcycle.c" -lX11 || die "cannot build xcycle"
X="$W/xcycle"

# Plug-in folders as README's install section says for hosts that refuse two plug-ins with one ID.
mkdir -p "$W/vst/MVerb-vstVo" "$HOME/.config/ardour7"
ln -s /usr/lib/vst/MVerb-vst.so "$W/vst/"
cp "$PLUGIN" "$W/vst/MVerb-vstVo/MVerb-vstVo.so"
touch "$W/vst/Default.fxp" # the chooser's first name: its Save asks "File already exists"
touch "$HOME/.config/ardour7/.a7"
cat >"$HOME/.config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config>
  <Option name="plugin-path-lxvst" value="$W/vst/MVerb-vstVo"/>
  <Option name="plugin-path-vst" value="$W/vst/MVerb-vstVo"/>
  <Option name="discover-plugins-on-start" value="1"/>
</Config></Ardour>
EOF

n=70
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$W/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$W/openbox.log" 2>&1 &
OPENBOX=$!
PIDS+=($!)
jackd --no-realtime -d dummy -r 48000 -p 1024 >"$W/jack.log" 2>&1 &
PIDS+=($!)
sleep 2
ardour7-new_empty_session -s 48000 "$W/S" S >"$W/session.log" 2>&1 || die "no session"
ardour -n -a "$W/S/S.ardour" >"$W/ardour.log" 2>&1 &
ARDOUR=$!
PIDS+=($ARDOUR)

wait_for() { # wait_for SECONDS COMMAND...: until the command succeeds
    local until=$((SECONDS + $1)); shift
    while ! "$@" >/dev/null 2>&1; do [ $SECONDS -ge $until ] && return 1; sleep 0.1; done
}
named() { wmctrl -l | grep -q -- "$1"; }
wait_for 40 named "Audio/MIDI Setup" || die "no Audio/MIDI Setup window"
setup_geometry() {
    local id; id=$(wmctrl -l | awk '/Audio\/MIDI Setup/{print $1; exit}')
    read -r SX SY SW SH < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
    echo "setup window $id at $SX,$SY ${SW}x$SH" >>"$W/steps.log"
}
sleep 1
setup_geometry
sleep 3; xdotool mousemove $((SX + 288)) $((SY + 49)) click 1; sleep 1.5
xdotool mousemove $((SX + 238)) $((SY + 71)) click 1; sleep 2
setup_geometry
xdotool mousemove $((SX + SW - 71)) $((SY + SH - 31)) click 1
wait_for 60 named "S - Ardour" || die "Ardour's session window did not open (JACK not taken?)"
sleep 3

# A track with the plug-in, through Ardour's Lua window.
xdotool mousemove 425 162 click 1; sleep 1; xdotool mousemove 448 573 click 1
wait_for 10 named "Lua - Ardour" || die "no Lua window"
sleep 1
xdotool mousemove 450 500 click 1; xdotool key ctrl+a
xdotool type --delay 2 'local tl = Session:new_audio_track(1, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local p = ARDOUR.LuaAPI.new_plugin(Session, "MVerbVo", ARDOUR.PluginType.LXVST, "")
print(tl:front():add_processor_by_index(p, 0, nil, true))
'
xdotool mousemove 147 700 click 1; sleep 3
wmctrl -c "Lua - Ardour"; sleep 0.5
xdotool mousemove 1452 223 click 1; sleep 2 # the mixer
PROC_X=456 PROC_Y=366
xdotool mousemove $PROC_X $PROC_Y click --repeat 2 --delay 80 1
wait_for 20 named "MVerbVo (by" || die "the plug-in's window did not open"
PLUG=$(wmctrl -l | awk '/MVerbVo \(by/{print $1}')
sleep 2
wmctrl -i -r "$PLUG" -e 0,830,480,-1,-1
sleep 1
read -r _ _ PX PY _ < <($X place "$PLUG")
import -window root "$OUT/editor.png"
ARDOUR_BASE=$(( $(printf %d "$PLUG") >> 21 ))

# Our windows: the managed clients that Ardour's GTK connection did not make (JUCE's connection),
# in the order they were made.
# Without a window manager (NO_WM set, after stop_window_manager): the root's viewable children.
ours() {
    local list
    if [ -n "${NO_WM:-}" ]; then
        list=$(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}')
    else
        list=$(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g')
    fi
    for w in $list; do
        [ $(( $(printf %d "$w") >> 21 )) -ne "$ARDOUR_BASE" ] && xprop -id "$w" WM_NAME | grep -q '"' \
            && { [ -z "${NO_WM:-}" ] || viewable "$w"; } && echo "$w"
    done
}
# The first of our windows whose name matches the pattern (grep's), or nothing.
window_titled() { for w in $(ours); do xprop -id "$w" WM_NAME | grep -q -- "$1" && { echo "$w"; return 0; }; done; return 1; }
count_ours() { ours | wc -l; }
titled() { window_titled "$1" >/dev/null; }
have_ours() { [ "$(count_ours)" -ge "$1" ]; }
viewable() { [ "$($X place "$1" | awk '{print $2}')" = 1 ]; }
unmapped() { [ "$($X place "$1" | awk '{print $2}')" = 0 ]; }
all_viewable() { for w in "$@"; do viewable "$w" || return 1; done; }

open_kind() {
    case $1 in
    picker) xdotool mousemove $((PX + 144)) $((PY + 61)) click 1; wait_for 10 have_ours 1 ;;
    donation)
        xdotool mousemove $((PX + 144)) $((PY + 61)) click 1; wait_for 10 have_ours 1 || return 1
        sleep 1
        read -r _ _ QX QY _ < <($X place "$(ours | head -1)")
        xdotool mousemove $((QX + 967)) $((QY + 724)) click 1; wait_for 10 have_ours 2 ;;
    chooser | exists)
        xdotool mousemove $((PX + 24)) $((PY + 61)) click 1; sleep 0.8
        xdotool mousemove $((PX + 73)) $((PY + 165)) click 1; wait_for 10 have_ours 1 || return 1
        [ "$1" = chooser ] && return 0
        sleep 1
        read -r _ _ QX QY _ < <($X place "$(ours | head -1)")
        xdotool mousemove $((QX + 545)) $((QY + 476)) click 1 # Save
        wait_for 10 titled "File already exists" ;;
    esac
}

close_ours() {
    for _ in 1 2 3 4; do
        local last; last=$(ours | tail -1)
        [ -z "$last" ] && return 0
        xdotool key --window "$last" Escape; sleep 0.7
    done
}


# Ends the window manager: Ardour's windows and ours stay, without frames.
stop_window_manager() {
    kill "$OPENBOX"; wait "$OPENBOX" 2>/dev/null
    # Its id is free again once it ended: the cleanup must not signal whatever takes it next.
    local p kept=()
    for p in "${PIDS[@]}"; do [ "$p" != "$OPENBOX" ] && kept+=("$p"); done
    PIDS=("${kept[@]}")
    NO_WM=1
    sleep 1
    read -r _ _ PX PY _ < <($X place "$PLUG") # the editor's windows lost their frames
}
