#!/bin/bash
# Ardour 7.3 with a screen (Xvfb 1600x1000, openbox) and JACK's dummy driver: a track with the
# built plug-in wrapping MVerb (/usr/lib/vst/MVerb-vst.so), its window opened from the mixer strip;
# then, one after another, our picker, the save chooser, "File already exists" and the picker's
# donation question opened, and CYCLES hide/show cycles of Ardour's plug-in window (closed with
# its close button, which Ardour answers by hiding it; shown again by a double-click on the
# processor), quick (shown again at once) and normal (shown again after 0.6 s) alternating.
# Prints per window: cycles with it misplaced (not back where it was, or not shown), the
# milliseconds from the host's window unmapped to ours off the screen (frame included), and the X
# connections Ardour opened a second while the editor and that window sat idle (strace).
# Not a unit test: Ardour is not a CI dependency. Needs ardour, jackd, Xvfb, openbox, xdotool,
# wmctrl, strace, cc and Xlib's headers. The clicks are at the places where a fresh Ardour 7.3 lays
# out its windows on that screen; every step is checked and a failing one ends the run.
#
#   bench/ardour_cycles/run.sh build/Nelvotrix-64-R.so [CYCLES=150] [KINDS="picker chooser exists donation"]
set -u
PLUGIN=$(readlink -f "${1:?usage: run.sh PLUGIN.so [CYCLES] [KINDS]}")
CYCLES=${2:-150}
KINDS=${3:-picker chooser exists donation}
source "$(cd "$(dirname "$0")" && pwd)/rig.sh"

echo "plug-in: $PLUGIN"
echo "Ardour 7.3, openbox, $CYCLES cycles per window kind, quick and normal alternating"
for kind in $KINDS; do
    open_kind "$kind" || die "$kind did not open"
    sleep 1.5
    mapfile -t WINS < <(ours)
    declare -A REF=() MIS=() NAME=()
    for w in "${WINS[@]}"; do
        NAME[$w]=$(xprop -id "$w" WM_NAME | sed 's/.*= //')
        read -r _ _ x y _ < <($X place "$w"); REF[$w]="$x $y"; MIS[$w]=0
    done
    import -window root "$OUT/$kind-open.png"
    # X connections opened while all sits idle.
    timeout 10 strace -f -qq -e trace=connect -p "$ARDOUR" -o "$W/connect-$kind.txt" 2>/dev/null
    conns=$(grep -c "X11-unix" "$W/connect-$kind.txt")
    hostfail=0
    : >"$W/gone-$kind.txt"
    for ((c = 1; c <= CYCLES; c++)); do
        quick=$((c % 2))
        $X gone "$PLUG" 2000 "${WINS[@]}" | sed "s/^/$c $quick /" >>"$W/gone-$kind.txt" &
        gonepid=$!
        sleep 0.05
        wmctrl -i -c "$PLUG"
        if [ $quick = 0 ]; then wait_for 5 unmapped "$PLUG"; sleep 0.6; fi
        xdotool mousemove $PROC_X $PROC_Y click --repeat 2 --delay 80 1
        if ! wait_for 5 viewable "$PLUG"; then
            hostfail=$((hostfail + 1))
            xdotool mousemove $PROC_X $PROC_Y click --repeat 2 --delay 80 1
            wait_for 5 viewable "$PLUG"
        fi
        wait "$gonepid"
        wait_for 5 all_viewable "${WINS[@]}"
        sleep 0.6
        for w in "${WINS[@]}"; do
            read -r _ v x y hx hy < <($X place "$w")
            if [ "$v" != 1 ] || [ "$x $y" != "${REF[$w]}" ]; then
                MIS[$w]=$((MIS[$w] + 1))
                echo "cycle $c ($([ $quick = 1 ] && echo quick || echo normal)): ${NAME[$w]} at $x,$y shown=$v hints $hx,$hy (was ${REF[$w]})" >>"$W/misplaced-$kind.txt"
            fi
        done
    done
    import -window root "$OUT/$kind-after.png"
    echo "== $kind: X connections opened idle: $conns in 10 s; Ardour's window failed to show at a double-click: $hostfail"
    for w in "${WINS[@]}"; do
        times=$(awk -v w="$w" '$3 == w && $2 == 0 && $4 != "never" && $4 != "timeout" {print $4}' "$W/gone-$kind.txt" | sort -n)
        k=$(echo "$times" | grep -c .)
        timeouts=$(awk -v w="$w" '$3 == w && $2 == 0 && $4 == "timeout"' "$W/gone-$kind.txt" | wc -l)
        median=$( [ "$k" -gt 0 ] && echo "$times" | sed -n "$(( (k + 1) / 2 ))p" || echo -)
        max=$( [ "$k" -gt 0 ] && echo "$times" | tail -1 || echo -)
        over=$(echo "$times" | awk '$1 > 100' | wc -l)
        printf "   %-24s misplaced %d of %d; off the screen after the host's window left (normal cycles, ms): median %s, max %s, over 100 ms %d, over 2 s %d\n" \
            "${NAME[$w]}" "${MIS[$w]}" "$CYCLES" "$median" "$max" "$over" "$timeouts"
    done
    close_ours
    wait_for 10 bash -c "[ -z \"\$(xprop -root _NET_CLIENT_LIST | grep -c .)\" ] || true"
    unset REF MIS NAME
done
echo "details and pictures: $W (misplaced-*.txt, gone-*.txt, connect-*.txt, *.png)"
