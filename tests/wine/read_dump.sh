#!/usr/bin/env bash
# A crash dump read back: dump_crasher.exe (main -> a -> b -> c, c writing through a null pointer) writes a
# minidump of itself from its unhandled-exception filter; read_dump names the crashing thread's frames c, b, a
# with their source lines, from the exe's own DWARF and, as for a release, from a stripped copy and its
# .debug file in a symbols folder. Built without -g, the frames are named from the symbol
# table that the .debug file keeps. A truncated dump is refused with a message.
# The tool is native: $TOLVARIN_READ_DUMP when set, otherwise built here from this tree into the build folder.
# Usage: read_dump.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

crasher="$fixtures/dump_crasher.exe"
plain="$fixtures/dump_crasher_plain.exe"
require "$crasher" "$plain"
source "$here/lib/dump_reader.sh"
find_dump_reader
tool=$dump_reader

scenario_work read-dump "$build"

step "the fixture crashes and writes its dump from a second thread"
dump="$work/crash.dmp"
status=0
wine "$crasher" "$(to_windows_path "$dump")" </dev/null >"$work/crasher.out" 2>"$work/crasher.err" || status=$?
[ "$status" -ne 0 ] || fail "dump_crasher.exe ended with 0: it did not crash"
expect_file "$dump" "the minidump written by the filter"

# line_of TEXT: the line number of the fixture's line holding TEXT.
source_file="$here/../fixtures/dump_crasher.cpp"
line_of() { grep -nF -- "$1" "$source_file" | head -n 1 | cut -d: -f1; }
line_c=$(line_of '*target = value;')
line_b=$(line_of 'c(value + 1);')
line_a=$(line_of 'b(value * 2);')

# check_frames OUT: the exception line, then frames #0 c, #1 b, #2 a, each with its source line.
check_frames() {
    local out=$1
    expect_match "$out" '^Exception 0xc0000005 \(EXCEPTION_ACCESS_VIOLATION, écriture à 0x0000000000000000\) à 0x[0-9a-f]{16}, fil [0-9]+$'
    expect_match "$out" "^#0  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  c\(int\)  .*tests/fixtures/dump_crasher\.cpp:$line_c\$"
    expect_match "$out" "^#1  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  b\(int\)  .*tests/fixtures/dump_crasher\.cpp:$line_b\$"
    expect_match "$out" "^#2  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  a\(int\)  .*tests/fixtures/dump_crasher\.cpp:$line_a\$"
    expect_match "$out" '^#3  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  wmain  '
    # The address of frame #0 is the exception's.
    local address
    address=$(sed -n 's/^Exception .* à \(0x[0-9a-f]*\), fil .*/\1/p' "$out")
    expect_match "$out" "^#0  $address  "
}

step "the frames, from the exe's own symbols"
status=0
"$tool" "$dump" "$crasher" >"$work/frames.txt" 2>"$work/frames.err" || status=$?
expect_status "read_dump DUMP EXE" 0 "$status" "$work/frames.err"
cat "$work/frames.txt"
check_frames "$work/frames.txt"

# release_of EXE FOLDER: FOLDER/dump_crasher.exe, a stripped copy of EXE with a debug link to its symbols in
# FOLDER/symbols/dump_crasher.exe.debug, as the release's post-build step makes them.
release_of() {
    mkdir -p "$2/symbols"
    cp "$1" "$2/dump_crasher.exe"
    x86_64-w64-mingw32-objcopy --only-keep-debug "$2/dump_crasher.exe" "$2/symbols/dump_crasher.exe.debug"
    x86_64-w64-mingw32-strip --strip-all "$2/dump_crasher.exe"
    x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$2/symbols/dump_crasher.exe.debug" "$2/dump_crasher.exe"
    ! x86_64-w64-mingw32-objdump -h "$2/dump_crasher.exe" | grep -q debug_info || fail "the copy was not stripped"
}

step "the frames, from a stripped copy and its symbols folder, as for a release"
release="$work/release"
release_of "$crasher" "$release"
status=0
"$tool" "$dump" "$release/dump_crasher.exe" "$release/symbols" >"$work/release.txt" 2>"$work/release.err" || status=$?
expect_status "read_dump DUMP EXE SYMBOLS" 0 "$status" "$work/release.err"
check_frames "$work/release.txt"

step "built without -g: the frames named from the symbol table"
plain_release="$work/plain"
release_of "$plain" "$plain_release"
plain_dump="$work/plain.dmp"
status=0
wine "$plain_release/dump_crasher.exe" "$(to_windows_path "$plain_dump")" </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the stripped dump_crasher.exe ended with 0: it did not crash"
expect_file "$plain_dump" "the minidump of the stripped copy"
status=0
"$tool" "$plain_dump" "$plain_release/dump_crasher.exe" "$plain_release/symbols" >"$work/plain.txt" \
    2>"$work/plain.err" || status=$?
expect_status "read_dump on the build without -g" 0 "$status" "$work/plain.err"
cat "$work/plain.txt"
expect_match "$work/plain.txt" '^#0  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  c\(int\)\+0x[0-9a-f]+$'
expect_match "$work/plain.txt" '^#1  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  b\(int\)\+0x[0-9a-f]+$'
expect_match "$work/plain.txt" '^#2  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  a\(int\)\+0x[0-9a-f]+$'
expect_match "$work/plain.txt" '^#3  0x[0-9a-f]{16}  dump_crasher\.exe\+0x[0-9a-f]+  wmain\+0x[0-9a-f]+$'
expect_not_in "$work/plain.txt" "attention"

step "a truncated dump: a message and a failure"
head -c 100 "$dump" >"$work/short.dmp"
status=0
"$tool" "$work/short.dmp" "$crasher" >"$work/short.txt" 2>"$work/short.err" || status=$?
expect_status "read_dump on a truncated dump" 1 "$status"
expect_in "$work/short.err" "vidage endommagé"
