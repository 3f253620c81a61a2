# shellcheck shell=bash
# The shell side of tests/support/sandbox.py, for scripts that run the real portal or a server on
# 127.0.0.1:8173. Source it, then:
#   sandbox_enter [--wm] [--no-display] [--screen WxHxD] -- "$0" "$@"
#       runs the script again inside the Python sandbox (private network namespace where the
#       system allows one, private Xvfb with DISPLAY set unless --no-display); returns at once
#       when the script already runs there.
#   sandbox_track PID             the process is ended by sandbox_end_all (trap it on EXIT)
#   sandbox_end_all               ends every tracked process by its id: TERM, then KILL after 5 s
#   sandbox_wait_for SECONDS CMD  polls CMD every 0.2 s; false after SECONDS
#   sandbox_port_open PORT        true while something listens on 127.0.0.1:PORT
#   sandbox_private_env DIR       exports a private HOME, XDG folders, no buses, quiet GTK
#   sandbox_session_bus DIR       starts a private session bus (no activation), exports its address
#   sandbox_link_recorder DIR REC exports XDG folders whose link handler records to REC

sandbox_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sandbox_pids=()

sandbox_enter() {
    [ "${TV_SANDBOX:-}" = 1 ] && return 0
    exec python3 "$sandbox_root/tests/support/sandbox.py" "$@"
}

sandbox_track() { sandbox_pids+=("$1"); }

sandbox_end_all() {
    local pid i
    for ((i = ${#sandbox_pids[@]} - 1; i >= 0; i--)); do
        pid=${sandbox_pids[i]}
        kill "$pid" 2>/dev/null || continue
        sandbox_wait_for 5 sandbox_gone "$pid" || kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    sandbox_pids=()
}
sandbox_gone() { ! kill -0 "$1" 2>/dev/null; }

sandbox_wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

sandbox_port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

sandbox_private_env() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    export HOME=$dir/home XDG_CACHE_HOME=$dir/home/.cache XDG_CONFIG_HOME=$dir/home/.config \
        XDG_DATA_HOME=$dir/home/.local/share XDG_RUNTIME_DIR=$dir/runtime LANG=C.UTF-8 NO_AT_BRIDGE=1 \
        GSETTINGS_BACKEND=memory DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/no-bus \
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/no-bus
    unset WAYLAND_DISPLAY
}

sandbox_session_bus() {
    local dir=$1
    command -v dbus-daemon >/dev/null || return 1
    mkdir -p "$dir"
    cat >"$dir/bus.conf" <<BUS
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus-socket</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
    dbus-daemon --config-file="$dir/bus.conf" --nofork --print-address=4 4>"$dir/bus-address" 2>/dev/null &
    sandbox_track $!
    sandbox_wait_for 10 test -s "$dir/bus-address" || return 1
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
}

sandbox_link_recorder() {
    local line
    while IFS= read -r line; do export "${line?}"; done < <("$sandbox_root/scripts/xdg-recorder-setup" "$1" "$2")
}
