#!/bin/bash
# Drops on our picker inside Ardour 7.3 (the rig of rig.sh), from a drag source of the window tests'
# own (xprobe: tests/support/ScreenProbe's XDnD source), under openbox and then without a window
# manager, ROUNDS rounds of each:
#  refused: a folder dropped on the picker's presets list (refused: no bank or preset file), then
#     a preset file at the same spot or near it: the import dialog must show, and Start (clicked)
#     must import the preset ("Import finished - " in the plug-in's log; the picker lists it).
#  click: a bank dropped, so that the import dialog waits for Start; then a click in the picker
#     well clear of the dialog: the dialog must stay above the picker (the X server's stacking
#     order) with the keyboard, and Escape (typed as a person types) must stop the import and
#     leave the picker open.
# Prints x of ROUNDS per check and phase; pictures of each state in OUT (refused-*.png, click-*.png).
# CHECKS gives the checks and their order (a refused drop that spoils the drops after it would leave
# the click check without its import dialog).
# Not a unit test: Ardour is not a CI dependency. Needs what rig.sh needs, c++ and XTest's headers.
#
#   bench/ardour_cycles/drops.sh build/Nelvotrix-64-R.so [ROUNDS=10] [CHECKS="refused click"]
set -u
PLUGIN=$(readlink -f "${1:?usage: drops.sh PLUGIN.so [ROUNDS] [CHECKS]}")
ROUNDS=${2:-10}
CHECKS=${3:-refused click}
source "$(cd "$(dirname "$0")" && pwd)/rig.sh"
SUPPORT=$HERE/../../tests/support
c++ -std=c++20 -O2 -I"$SUPPORT" -o "$W/xprobe" "$HERE/xprobe.cpp" "$SUPPORT/ScreenProbe.cpp" -lX11 -lXtst \
    || die "cannot build xprobe"
P="$W/xprobe"

# The files dropped: a folder, presets and a bank of MVerb's (unique ID "MVrb", 9 parameters, one
# program), each preset its own (name and parameters), so that each import stores a new one.
D=$W/drops
mkdir -p "$D/Presets"
python3 - "$D" "$ROUNDS" <<'EOF'
import struct, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
def program(name, params):
    body = b"FxCk" + struct.pack(">iiii", 1, 0x4D567262, 1, len(params)) + name.encode().ljust(28, b"\0")
    body += b"".join(struct.pack(">f", p) for p in params)
    return b"CcnK" + struct.pack(">i", len(body)) + body
for phase, base in (("openbox", 0.0), ("no-wm", 0.5)):
    for r in range(1, rounds + 1):
        name = "%s %d" % (phase, r)
        params = [base + r / (2.0 * rounds + 1)] + [0.5] * 8
        open("%s/%s-%d.fxp" % (folder, phase, r), "wb").write(program(name, params))
body = b"FxBk" + struct.pack(">iiii", 1, 0x4D567262, 1, 1) + bytes(128) + program("Bank", [0.5] * 9)
open(folder + "/Dropped.fxb", "wb").write(b"CcnK" + struct.pack(">i", len(body)) + body)
EOF

log_lines() { cat $(find "$W" -name 'MVerb-vstVo.log' 2>/dev/null) /dev/null | grep -c -- "$1"; }
log_starts() { log_lines "Start importing of 1 dropped file."; }
log_finished() { log_lines "Info.Import finished - "; }
finished_more_than() { [ "$(log_finished)" -gt "$1" ]; }
dialog() { window_titled '"Import '; }
no_dialog() { ! dialog; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }

# Escape as a person types it (to whichever window has the keyboard): the import must stop and the
# picker stay. Whatever is left is closed here (the dialog by its close button), and a picker that
# went is opened again, so that the next round starts as the first did.
escape_stops_import() {
    xdotool key Escape
    local ok=1 left
    wait_for 5 no_dialog || ok=0
    viewable "$PICKER" || ok=0
    if left=$(dialog); then
        read -r DX DY DW _ < <(geometry "$left")
        xdotool mousemove $((DX + DW - 16)) $((DY + 12)) click 1
        wait_for 5 no_dialog || die "the import dialog does not close"
    fi
    if ! viewable "$PICKER"; then
        echo "the picker closed at Escape" >>"$W/faults.txt"
        open_picker || die "the picker did not open again"
    fi
    sleep 0.7 # the picker's lists come back once the job's end reached the bar
    return $((1 - ok))
}
open_picker() { open_kind picker || return 1; sleep 1.5; PICKER=$(ours | head -1); }

# JUCE's drop target tells the source at every position that it takes a drop (before it knows the
# files), so the source hears the same for a refused drop: refused here is no import started.
refused_rounds() { # PHASE
    local ok=0 r answers answers2 starts finished spot_x spot_y offsets=("0 0" "3 2" "40 -30") dx dy d
    for ((r = 1; r <= ROUNDS; r++)); do
        read -r dx dy <<<"${offsets[$(((r - 1) % 3))]}"
        read -r GX GY _ _ < <(geometry "$PICKER")
        spot_x=$((GX + 540)) spot_y=$((GY + 380))
        starts=$(log_starts) finished=$(log_finished)
        answers=$($P drop "$PICKER" $spot_x $spot_y "$D/Presets")
        sleep 0.5
        local refused=1 started=1 imported=1
        [ "${answers##* }" = 1 ] || refused=0 # finished
        dialog >/dev/null && refused=0
        [ "$(log_starts)" = "$starts" ] || refused=0
        [ $r = 1 ] && import -window root "$OUT/refused-$1-folder.png"
        answers2=$($P drop "$PICKER" $((spot_x + dx)) $((spot_y + dy)) "$D/$1-$r.fxp")
        wait_for 5 dialog || started=0
        [ "$(log_starts)" = $((starts + 1)) ] || started=0
        [ $r = 1 ] && import -window root "$OUT/refused-$1-then-preset.png"
        if [ $started = 1 ]; then
            # Start, at its place in the dialog's bottom row; the import ends and the dialog goes.
            d=$(dialog)
            read -r DX DY DW DH < <(geometry "$d")
            echo "$1 refused round $r: the dialog at $DX,$DY ${DW}x$DH" >>"$W/drops.txt"
            xdotool mousemove $((DX + DW - 40)) $((DY + DH - 28)) click 1
            wait_for 10 no_dialog || imported=0
            wait_for 5 finished_more_than "$finished" || imported=0
            [ $r = 1 ] && import -window root "$OUT/refused-$1-imported.png"
        else
            imported=0
        fi
        echo "$1 refused round $r: folder '$answers' refused=$refused; preset at +$dx,+$dy '$answers2' started=$started imported=$imported" >>"$W/drops.txt"
        [ $refused = 1 ] && [ $imported = 1 ] && ok=$((ok + 1))
        if dialog >/dev/null; then escape_stops_import; else sleep 0.7; fi
    done
    echo "== $1: a preset dropped after a refused folder is imported: $ok of $ROUNDS"
}

click_rounds() { # PHASE
    local above=0 focus=0 stops=0 r d
    for ((r = 1; r <= ROUNDS; r++)); do
        read -r GX GY GW GH < <(geometry "$PICKER")
        $P drop "$PICKER" $((GX + 540)) $((GY + 380)) "$D/Dropped.fxb" >/dev/null
        wait_for 5 dialog || { echo "$1 click round $r: no import dialog" >>"$W/drops.txt"; continue; }
        d=$(dialog)
        wait_for 5 viewable "$d"
        local focus_first=0; wait_for 3 "$P" focus "$d" && focus_first=1
        # A spot of the picker clear of the dialog: its left column, near the bottom.
        read -r DX DY DW DH < <(geometry "$d")
        local cx=$((GX + 60)) cy=$((GY + GH - 60))
        if [ $cx -ge $((DX - 40)) ] && [ $cx -le $((DX + DW + 40)) ] && [ $cy -ge $((DY - 40)) ] && [ $cy -le $((DY + DH + 40)) ]; then
            die "the click's spot $cx,$cy is under the dialog ($DX,$DY ${DW}x$DH)"
        fi
        xdotool mousemove $cx $cy; sleep 0.2; xdotool click 1
        sleep 1 # what the window manager and the picker do after the click
        local a=0 f=0 s=0
        "$P" above "$d" "$PICKER" && a=1
        "$P" focus "$d" && f=1
        [ $r = 1 ] && import -window root "$OUT/click-$1.png"
        escape_stops_import && s=1
        above=$((above + a)) focus=$((focus + f)) stops=$((stops + s))
        echo "$1 click round $r: keyboard at opening $focus_first; after the click above=$a keyboard=$f; Escape stopped it and left the picker: $s" >>"$W/drops.txt"
    done
    echo "== $1: after a click in the picker, the import dialog above it: $above of $ROUNDS, with the keyboard: $focus of $ROUNDS; Escape stops the import, the picker stays: $stops of $ROUNDS"
}

echo "plug-in: $PLUGIN"
echo "Ardour 7.3, $ROUNDS rounds per check, under openbox and then without a window manager"
open_picker || die "the picker did not open"
import -window root "$OUT/picker.png"
for phase in openbox no-wm; do
    [ $phase = no-wm ] && { stop_window_manager; import -window root "$OUT/no-wm.png"; }
    viewable "$PICKER" || die "the picker is not on the screen ($phase)"
    for check in $CHECKS; do "${check}_rounds" $phase; done
done
echo "details and pictures: $W (drops.txt, faults.txt, *.png)"
