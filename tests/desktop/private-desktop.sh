# SPDX-License-Identifier: MIT
# Sourced by the desktop checks: a private X server (Xvfb) or a private
# headless Wayland compositor (weston) of 1024x768, in the check's own
# folder $work, with its own runtime folder. `skip` (exit 77 with the
# reason) where the desktop cannot run here; `desktop_state` tells, after a
# failure, whether the server still answers; `desktop_cleanup` ends what was
# started. With "wm", X11 gets a window manager (openbox), which draws title
# bars and places windows as a person's desktop does.
#   start_desktop x11|wayland [wm]
. "$(dirname "${BASH_SOURCE[0]}")/../end-own.sh"
desktop_pids=()
skip() {
  echo "SKIPPED: $*"
  exit 77
}
# Where a check failed: whether its display server still answers.
desktop_state() {
  if [ -n "${DISPLAY:-}" ] && command -v xprop >/dev/null; then
    if xprop -root >/dev/null 2>&1; then echo "Xvfb on $DISPLAY answers"; else
      echo "Xvfb on $DISPLAY does not answer; its log ends:"
      tail -5 "$work/xvfb.log"
    fi
  elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then echo "weston's socket is there"; else
      echo "weston's socket is gone; its log ends:"
      tail -5 "$work/weston.log"
    fi
  fi
}
desktop_cleanup() {
  end_own "${desktop_pids[@]}"
  . "$(dirname "${BASH_SOURCE[0]}")/../end-own.sh"
desktop_pids=()
}
start_desktop() {
  mkdir -p -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  case "$1" in
    x11)
      command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"
      # Without -noreset the server starts afresh whenever its last client
      # leaves, and a client that connects meanwhile may be turned away ("could
      # not connect to display"): between two editors of one check, or after
      # the check below.
      Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
      desktop_pids+=($!)
      for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
      [ -s "$work/display" ] || skip "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
      export DISPLAY=":$(cat "$work/display")"
      export QT_QPA_PLATFORM=xcb
      if command -v xprop >/dev/null; then
        xprop -root >/dev/null 2>&1 || skip "Xvfb on $DISPLAY does not answer: $(tail -1 "$work/xvfb.log")"
      fi
      unset WAYLAND_DISPLAY
      if [ "${2:-}" = wm ]; then
        command -v openbox >/dev/null || skip "openbox is not installed (package openbox)"
        command -v xprop >/dev/null || skip "xprop is not installed (package x11-utils)"
        # In a home of its own, so that the checks' home holds only the
        # editor's doings.
        mkdir -p "$work/wm-home"
        HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home/.config" XDG_CACHE_HOME="$work/wm-home/.cache" \
          openbox --sm-disable > "$work/openbox.log" 2>&1 &
        desktop_pids+=($!)
        for _ in $(seq 400); do
          xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
          sleep 0.05
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
          skip "openbox did not start: $(tail -1 "$work/openbox.log")"
      fi
      ;;
    wayland)
      command -v weston >/dev/null || skip "weston is not installed (package weston)"
      ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        skip "Qt's wayland platform plugin is not installed (package qt6-wayland)"
      # The headless back end draws with pixman so that the screen can be
      # captured; the debug protocol lets weston-screenshooter capture it. No
      # animations: the screen's fade-in at start-up would still be dimming
      # the window when it is captured.
      printf '[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\nfocus-animation=none\n' \
        > "$work/weston.ini"
      weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
        --socket=kelvari-test --idle-time=0 --debug > "$work/weston.log" 2>&1 &
      desktop_pids+=($!)
      for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/kelvari-test" ] && break; sleep 0.05; done
      [ -S "$XDG_RUNTIME_DIR/kelvari-test" ] || skip "weston did not start: $(tail -1 "$work/weston.log")"
      export WAYLAND_DISPLAY=kelvari-test
      # Qt's wayland client, without the text-input method, which Qt 6.4
      # reaches through a seat that a headless compositor does not have.
      export QT_QPA_PLATFORM=wayland QT_IM_MODULE=none
      unset DISPLAY
      ;;
    *)
      echo "unknown desktop $1" >&2
      exit 2
      ;;
  esac
}
