# Sourced by lib/scenario.sh: named steps and the checks a scenario makes. A check that fails says what was
# expected and what was found, then prints the program's log and ends the scenario through fail. The log is
# $app_log when the scenario names it, otherwise the app.log files under $work.

# step NAME: the scenario enters the step NAME; a failure log then shows the last step begun.
step() { echo "== $scenario: $*"; }

# program_log: the program's log, bounded to its last 200 lines (each file's, when several are found).
program_log() {
    local logs=() f
    if [ -n "${app_log:-}" ]; then
        logs=("$app_log")
    elif [ -n "${work:-}" ]; then
        while IFS= read -r f; do logs+=("$f"); done < <(find "$work" -name app.log -type f 2>/dev/null | sort)
    fi
    [ "${#logs[@]}" -gt 0 ] || { echo "(no app.log)"; return 0; }
    for f in "${logs[@]}"; do
        if [ -f "$f" ]; then
            echo "--- $f:"
            tail -n 200 "$f"
        else
            echo "--- $f: missing"
        fi
    done
}

# expect_failed WHAT EXPECTED FOUND: the check WHAT failed.
expect_failed() {
    fail "$1
expected: $2
found: $3
program log:
$(program_log)"
}

# expect_eq WHAT EXPECTED FOUND: FOUND is EXPECTED, byte for byte.
expect_eq() { [ "$3" = "$2" ] || expect_failed "$1" "$2" "$3"; }

# lines_with FILE TEXT: how many lines of FILE contain TEXT (0 when FILE is missing).
lines_with() {
    local n
    n=$({ grep -cF -- "$2" "$1" 2>/dev/null || true; } | head -n 1)
    echo "${n:-0}"
}

# has_line FILE LINE: FILE holds LINE as a whole line (false when FILE is missing); for await and tests.
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null; }

# file_text FILE: FILE's content for a failure message, or that it is missing.
file_text() { if [ -f "$1" ]; then cat "$1"; else echo "(no file $1)"; fi; }

# expect_in FILE TEXT [WHAT]: a line of FILE contains TEXT.
expect_in() {
    grep -qF -- "$2" "$1" 2>/dev/null || expect_failed "${3:-a line with '$2' in $1}" "$2" "$(file_text "$1")"
}
# expect_not_in FILE TEXT [WHAT]: no line of FILE contains TEXT (FILE must exist: an absence is proven on a
# file that was written).
expect_not_in() {
    [ -f "$1" ] || expect_failed "${3:-no line with '$2' in $1}" "the file $1" "no such file"
    ! grep -qF -- "$2" "$1" || expect_failed "${3:-no line with '$2' in $1}" "no line with: $2" "$(file_text "$1")"
}
# expect_line_in FILE LINE [WHAT]: FILE holds LINE as a whole line.
expect_line_in() {
    has_line "$1" "$2" || expect_failed "${3:-the line '$2' in $1}" "$2" "$(file_text "$1")"
}
# expect_match FILE REGEX [WHAT]: a line of FILE matches the extended REGEX.
expect_match() {
    grep -qE -- "$2" "$1" 2>/dev/null || expect_failed "${3:-a line matching $2 in $1}" "$2" "$(file_text "$1")"
}
# expect_count FILE N TEXT [WHAT]: exactly N lines of FILE contain TEXT.
expect_count() {
    local n
    n=$(lines_with "$1" "$3")
    [ "$n" -eq "$2" ] || expect_failed "${4:-$2 lines with '$3' in $1}" "$2 line(s)" "$n line(s): $(file_text "$1")"
}

# expect_log TEXT / expect_no_log TEXT / expect_log_count N TEXT: the same on the program's log ($app_log).
expect_log() { expect_in "$app_log" "$1" "${2:-app.log has a line with '$1'}"; }
expect_no_log() { expect_not_in "$app_log" "$1" "${2:-app.log has no line with '$1'}"; }
expect_log_count() { expect_count "$app_log" "$1" "$2" "${3:-app.log has $1 line(s) with '$2'}"; }

# expect_file FILE [WHAT] / expect_no_file PATH [WHAT]: FILE exists as a file; nothing exists at PATH.
expect_file() { [ -f "$1" ] || expect_failed "${2:-the file $1}" "a file" "$(ls -ld "$1" 2>&1)"; }
expect_no_file() { [ ! -e "$1" ] || expect_failed "${2:-nothing at $1}" "nothing" "$(ls -ld "$1" 2>&1)"; }

# expect_content FILE TEXT [WHAT]: FILE holds TEXT (its trailing line ends aside, as $(cat FILE) reads it).
expect_content() {
    [ -f "$1" ] || expect_failed "${3:-the content of $1}" "$2" "(no file $1)"
    expect_eq "${3:-the content of $1}" "$2" "$(cat "$1")"
}

# expect_same FILE COPY [WHAT]: COPY is byte for byte FILE.
expect_same() { cmp -s "$1" "$2" || expect_failed "${3:-$2 is a copy of $1}" "$(ls -l "$1" 2>&1)" "$(ls -l "$2" 2>&1)"; }

# expect_status WHAT EXPECTED FOUND [ERRORS]: a program ended with the status EXPECTED (ERRORS: its error file).
expect_status() {
    [ "$3" -eq "$2" ] || expect_failed "$1" "status $2" "status $3${4:+, errors: $(file_text "$4")}"
}
