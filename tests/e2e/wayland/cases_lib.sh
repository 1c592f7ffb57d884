# The texts the Wayland end-to-end tests deliver and expect, the checks of
# what arrived, and the program started as the session's user. Sourced
# after sway_start (or, for the texts and checks, anywhere).

# Characters of a user tag that no layout types as they are.
unicode_tag=$'Café naïve Ærø — 5 € «ok» 中文字 😀🎉\r\n<p class="x">Grüße</p>\r\n\t<td>%+^~{}[]</td>'

# The text as an editor saves it: every line break one LF.
# (sed's 's/\r$//' would take a CR that ends the text, the last Enter.)
as_saved() {
    local text=${1//$'\r\n'/$'\n'}
    printf '%s' "${text//$'\r'/$'\n'}"
}

# New HTML as it arrives: the golden file without the newline that ends it
# as a text file (the snippet ends with its last tag).
golden_new_html="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../golden" && pwd)/new-html.txt"
new_html_saved() { printf '%s' "$(<"$golden_new_html")"; }

# Stores a command's whole output in the variable named: $(...) alone
# drops trailing newlines, and with them the last Enter of a table.
#   output_of expected as_saved "$tag"
output_of() {
    local -n output_of_into=$1
    shift
    output_of_into=$("$@"; printf x)
    output_of_into=${output_of_into%x}
}

# Waits until the file holds exactly the expected bytes; fails with both
# shown otherwise.
expect_file() {
    local file=$1 expected=$2 what=$3
    local deadline=$((SECONDS + 15))
    until cmp -s "$file" <(printf '%s' "$expected"); do
        if ((SECONDS >= deadline)); then
            e2e_show_difference "$file" "$expected"
            e2e_fail "$what"
        fi
        sleep 0.1
    done
    e2e_log "ok: $what"
}

# The same, byte for byte, against a file holding the expected text.
expect_bytes() {
    local file=$1 expected=$2 what=$3 deadline=$((SECONDS + 15))
    until cmp -s "$file" "$expected"; do
        if ((SECONDS >= deadline)); then
            cmp "$file" "$expected" >&2 || true
            printf 'expected:\n%s\ngot:\n%s\n' "$(head -c 2000 "$expected")" "$(head -c 2000 "$file")" >&2
            e2e_fail "$what"
        fi
        sleep 0.1
    done
    e2e_log "ok: $what"
}

# A text the program sends, as an editor saves it: each line break one LF.
saved() { sed -z 's/\r\n/\n/g' | tr '\r' '\n'; }

expect_result() {
    local output=$1 pattern=$2 what=$3
    [[ "$output" =~ $pattern ]] || e2e_fail "$what: driver said: $output"
}

# A copy of the program with its database, both the session user's, started
# as a native Wayland client; its window is never offered as a target. An
# SQL statement, if given, runs on the copy's library first.
cases_start_tavix() {
    local tavix=$1 sql=${2:-}
    mkdir -p "$E2E_DIR/bin"
    cp "$tavix" "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/"
    [[ -z "$sql" ]] || sqlite3 "$E2E_DIR/bin/Tavix.mdb" "$sql"
    [[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$E2E_DIR/bin"
    e2e_spawn "${SWAY_USER_PREFIX[@]}" env -u QT_QPA_PLATFORM "$E2E_DIR/bin/$(basename "$tavix")"
    e2e_wait_for 30 "the main window" sway_has_title "HTML Tavix Tags"
    sway_windows | grep -qxF $'tavix\tHTML Tavix Tags' || e2e_fail "tavix is not a native Wayland window with app id tavix"
}

# Tavix's window is the active one before each delivery, as when its button
# is clicked.
focus_tavix() { sway_as_user swaymsg '[app_id="tavix"] focus' >/dev/null; }
