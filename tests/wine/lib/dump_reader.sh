# Sourced by scenarios that read a crash dump: the native dump reader.
# Defines functions only.

# find_dump_reader: sets $dump_reader to the native read_dump, $TOLVARIN_READ_DUMP when set (the test command
# hands over the linux build's), otherwise built here from this tree into the build folder.
find_dump_reader() {
    command -v x86_64-w64-mingw32-addr2line >/dev/null || fail "x86_64-w64-mingw32-addr2line is missing"
    dump_reader=${TOLVARIN_READ_DUMP:-}
    if [ -z "$dump_reader" ]; then
        step "the native dump reader, built from this tree"
        local tools="$build/native-tools"
        cmake -S "$here/../.." -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVARIN_BUILD_TESTS=OFF \
            -DTOLVARIN_BENCH=OFF >"$build/native-tools.log" 2>&1 ||
            fail "configure: $(tail -n 20 "$build/native-tools.log")"
        cmake --build "$tools" --target read_dump --parallel 4 >>"$build/native-tools.log" 2>&1 ||
            fail "build: $(tail -n 20 "$build/native-tools.log")"
        dump_reader="$tools/tools/dump_reader/read_dump"
    fi
    require "$dump_reader"
}
