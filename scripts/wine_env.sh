# Sourced by scripts and Wine scenario tests: Wine settings and prefix helpers.
# A template prefix is made once per build tree; scenarios clone it (hard-linked drive_c, copied registry
# files: the wineserver rewrites *.reg in place, so they must not be shared).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# ensure_template_prefix DIR: creates a 64-bit prefix at DIR unless it exists.
ensure_template_prefix() {
    local dir=$1
    if [ ! -f "$dir/system.reg" ]; then
        rm -rf "$dir"
        mkdir -p "$(dirname "$dir")"
        WINEPREFIX="$dir" wineboot -i >/dev/null 2>&1 || true
        WINEPREFIX="$dir" wineserver -w
    fi
}

# clone_prefix TEMPLATE DEST: a fresh prefix for one scenario, in about 0.1 s.
clone_prefix() {
    local template=$1 dest=$2
    rm -rf "$dest"
    mkdir -p "$dest"
    cp -al "$template/drive_c" "$dest/drive_c"
    cp -a "$template"/*.reg "$dest/"
    [ -f "$template/.update-timestamp" ] && cp -a "$template/.update-timestamp" "$dest/"
    cp -a "$template/dosdevices" "$dest/" 2>/dev/null || true
}

# to_windows_path /unix/path -> Z:\unix\path
to_windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# start_wine_session: a persistent wineserver and Wine's background services, started with their standard
# handles on /dev/null. The first Wine process of a prefix spawns services that live on; if they inherited a
# pipe (ctest reads test output through pipes), the reader would wait for them until its time-out.
start_wine_session() {
    # A server that a process of the prefix has started again in the meantime serves as well (-p then exits 2).
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}
