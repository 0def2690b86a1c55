# Functions that start the test desktops on an X display; sourced by
# with-desktop and with-test-displays. Each desktop runs in a process group of
# its own, which stop_desktops ends whole.
#
# The desktops:
#   openbox    openbox and trayer (a notification area)
#   xcompmgr   the same with xcompmgr, a compositing manager, in its default mode
#   xfwm4      xfwm4 with its compositor on, in a D-Bus session of its own, and trayer
#   dpi144, dpi192  openbox and trayer on a desktop at 150 % and 200 %: the X
#              server's Xft.dpi set to 144 or 192, as a scaled desktop sets it
#   <desktop>_<layout>  openbox or xcompmgr on an X screen split into
#              monitors (RandR monitors, as a laptop beside an external screen
#              has). xfwm4 counts only the monitors that hold an output, and
#              Xvfb has one: it keeps every window on that monitor.
#     duo      2560x1024: two 1280x1024 monitors side by side, the primary on
#              the right
#     mixed    2304x1024: a 1024x768 primary on the left, 256 pixels lower
#              than the desktop's top, beside a 1280x1024 monitor
# and, for trying the window tests by hand (with-desktop; not installed by setup):
#   xfwm4-vblank  the same with xfwm4's default vblank setting
#   metacity      metacity with its compositor, in a D-Bus session of its own
#   icewm, fluxbox

desktop_groups=()

# The monitor layouts of the <desktop>_<layout> kinds, and the X screen's size
# each needs.
monitor_layouts=(duo mixed)
layout_size() {
  case "$1" in
    duo) echo 2560x1024 ;;
    mixed) echo 2304x1024 ;;
    *) return 1 ;;
  esac
}

# set_monitors <layout> <display>: splits the display's screen into the
# layout's monitors. The first takes the screen's one output, which so stops
# counting as a monitor of its own; a name starting with '*' is the primary.
set_monitors() {
  local layout=$1 display=$2 monitor name geometry
  local -a monitors
  case "$layout" in
    duo) monitors=("L 1280/338x1024/270+0+0" "*R 1280/338x1024/270+1280+0") ;;
    mixed) monitors=("*L 1024/271x768/203+0+256" "R 1280/338x1024/270+1024+0") ;;
    *)
      echo "unknown monitor layout: $layout" >&2
      return 2
      ;;
  esac
  local output=screen
  for monitor in "${monitors[@]}"; do
    read -r name geometry <<<"$monitor"
    DISPLAY="$display" xrandr --setmonitor "$name" "$geometry" "$output" >/dev/null || {
      echo "xrandr could not set the monitor $monitor on $display" >&2
      return 1
    }
    output=none
  done
}

# Runs its arguments in the background in a new process group (setsid keeps
# the pid, so the group's id is the pid).
start_group() {
  setsid "$@" >/dev/null 2>&1 &
  desktop_groups+=($!)
}

# wait_for <pid> <command>...: waits until the condition command succeeds
# while the process that is to bring it about runs, for a minute at most: a
# machine under load may take many seconds to start a desktop, and one that
# fails to start ends, which ends the wait at once.
wait_for() {
  local pid=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The process group of the desktop program started last.
last_group() {
  echo "${desktop_groups[-1]}"
}

window_manager_runs() {
  xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# xcompmgr names the window that holds its _NET_WM_CM_S<screen> selection.
xcompmgr_runs() {
  xwininfo -display "$1" -root -children 2>/dev/null | grep -q '"xcompmgr"'
}

# start_desktop <kind> <display>: starts the desktop and waits until its
# window manager (and compositing manager) have taken the screen. The display's
# Xft.dpi is set for every kind (96 but for the dpi kinds); it lasts while the
# X server does not reset (Xvfb -noreset).
start_desktop() {
  local kind=$1 display=$2 dpi=96
  case "$kind" in *_*)
    set_monitors "${kind#*_}" "$display" || return 1
    kind=${kind%%_*}
    ;;
  esac
  case "$kind" in dpi*) dpi=${kind#dpi} ;; esac
  echo "Xft.dpi: $dpi" | DISPLAY="$display" xrdb -nocpp -merge || { echo "xrdb failed on $display" >&2; return 1; }
  case "$kind" in
    openbox | xcompmgr | dpi144 | dpi192) start_group env DISPLAY="$display" openbox ;;
    # (NO_AT_BRIDGE: no accessibility bus, which would outlive the session)
    xfwm4) start_group env DISPLAY="$display" NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=on --vblank=off ;;
    xfwm4-vblank) start_group env DISPLAY="$display" NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=on ;;
    metacity) start_group env DISPLAY="$display" NO_AT_BRIDGE=1 dbus-run-session -- metacity ;;
    icewm | fluxbox) start_group env DISPLAY="$display" "$kind" ;;
    *)
      echo "unknown test desktop: $kind" >&2
      return 2
      ;;
  esac
  wait_for "$(last_group)" window_manager_runs "$display" || { echo "$kind did not start on $display" >&2; return 1; }
  if [ "$kind" = xcompmgr ]; then
    start_group env DISPLAY="$display" xcompmgr
    wait_for "$(last_group)" xcompmgr_runs "$display" || { echo "xcompmgr did not start on $display" >&2; return 1; }
  fi
  start_group env DISPLAY="$display" trayer --edge top --align right --widthtype pixel --width 120 \
    --heighttype pixel --height 24
}

# The user that sway runs as when we are root (sway refuses to run as root);
# scripts/setup makes it.
sway_user=lmd-wayland

sway_runs() {
  [ -s "$1/display" ]
}

# start_sway <folder>: starts sway on its headless backend (the pixman
# renderer, no input devices: XTest on XWayland drives the X clients) with one
# output of 1280 by 1024 at (0, 0) over a plain background (#204080), and
# XWayland started at once. The folder becomes the session's XDG_RUNTIME_DIR,
# where its Wayland and IPC sockets are. Names the session in sway_display
# (XWayland's X display), sway_wayland (the Wayland socket's path, as
# WAYLAND_DISPLAY takes it) and sway_ipc (SWAYSOCK).
start_sway() {
  local dir=$1 me run=()
  me=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    id "$sway_user" >/dev/null 2>&1 || { echo "start_sway: no user $sway_user (scripts/setup makes it)" >&2; return 1; }
    chown "$sway_user" "$dir"
    run=(runuser -u "$sway_user" --)
  fi
  chmod 700 "$dir"
  # XWayland takes local clients of its own user only: the exec line lets us
  # in, then names its display once it is up.
  cat >"$dir/config" <<CONFIG
xwayland force
output HEADLESS-1 mode 1280x1024 position 0 0 bg #204080 solid_color
default_border none
focus_follows_mouse no
exec xhost +si:localuser:$me >/dev/null && echo "\$DISPLAY" >"$dir/display.part" && mv "$dir/display.part" "$dir/display"
CONFIG
  start_group "${run[@]}" env -i -C "$dir" PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$dir/config"
  wait_for "$(last_group)" sway_runs "$dir" || { echo "sway did not start in $dir" >&2; return 1; }
  sway_display=$(cat "$dir/display")
  sway_wayland=$(find "$dir" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
  sway_ipc=$(find "$dir" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
  [ -n "$sway_wayland" ] && [ -n "$sway_ipc" ] || { echo "sway's sockets are missing in $dir" >&2; return 1; }
}

stop_desktops() {
  local group
  for group in "${desktop_groups[@]}"; do
    kill -- "-$group" 2>/dev/null
  done
  for group in "${desktop_groups[@]}"; do
    wait "$group" 2>/dev/null
  done
  desktop_groups=()
}
