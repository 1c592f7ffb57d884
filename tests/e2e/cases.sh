# The cases every desktop runs: the texts delivered and expected, the
# checks of what arrived (byte for byte), and the deliveries each desktop's
# tests share. Sourced after desktop.sh; the cases run once a desktop is
# started.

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
golden_new_html="$(cd "$(dirname "${BASH_SOURCE[0]}")/../golden" && pwd)/new-html.txt"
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

# A user tag of nested indented lines, quotes, brackets, an entity,
# accents, a dash and CJK, all of which an editor's typing rules rewrite.
menu_tag=$'<ul class="menu">\n  <li><a href="#top">Grüße — 日本 (top)</a></li>\n  <li>[x] {y} \'z\' &amp; done</li>\n</ul>'

# What the user does in the tool's window, in this order, on every desktop
# (by clicks or by keys, each desktop its own way), and the file in
# $E2E_DIR holding what must arrive, as a terminal copies it; window_texts
# writes those files.
WINDOW_CASES=(h1 new_html table user_tag)
window_case_file() {
    case $1 in
    h1) echo h1.txt ;;
    new_html) echo new-html.txt ;;
    table) echo plan.txt ;; # 3 x 3, captioned "Plan"
    user_tag) echo tag.txt ;; # the library's user tag "Menu"
    esac
}
window_texts() {
    printf '<h1></h1>' >"$E2E_DIR/h1.txt"
    new_html_saved >"$E2E_DIR/new-html.txt"
    driver print --table 3x3 | saved | sed '1a <caption align=center>Plan</caption>' >"$E2E_DIR/plan.txt"
    printf '%s' "$menu_tag" >"$E2E_DIR/tag.txt"
}
# The steps of the window cases by keyboard, as GNOME's and KDE's tests
# take them: keys by name, chords joined by "+" (Tab, shift+Tab, ctrl+a),
# and text, each desktop its own way (NAME_keys, NAME_type). Each step
# starts with the tool's window active and its focus where the last one
# left it: at Document Title first, then on the button last pressed.
# Focus order: Document Title, the tab strip, the 48 buttons of "Tags"
# (H1 the 16th, New HTML the last), on "Table" its 16 buttons, Columns,
# Rows, Build, Caption; on "User Tags" Name, Tag Text, Paste. The user
# tag's step is each test's own (Alt+P or the button).
keys() { "${DESKTOP}_keys" "$@"; }
type_text() { "${DESKTOP}_type" "$1"; }
tabs() { local n=$1 key=${2:-Tab} chords=(); while ((n-- > 0)); do chords+=("$key"); done; keys "${chords[@]}"; }
shift_tabs() { tabs "$1" shift+Tab; }
clear_box() { keys ctrl+a BackSpace; }
step_h1() { # from Document Title; the tab strip may show "User Tags"
    keys Tab Left
    tabs 16
    keys Space
}
step_new_html() { # from H1
    tabs 32
    keys Space
}
step_table() { # from New HTML
    shift_tabs 48
    keys Right Right
    tabs 17
    clear_box
    type_text 3
    keys Tab
    clear_box
    type_text 3
    tabs 2
    clear_box
    type_text Plan
    shift_tabs 1
    keys Space
}

# A text file as an editor at its default settings saves it: geany and
# kate end the files they save with a line break; a terminal adds none.
saved_by() {
    local editor=$1 file=$2
    cat "$file"
    if [[ $editor != foot && $editor != konsole && -n "$(tail -c1 "$file")" ]]; then echo; fi
}

# The statement that puts a user tag into the library as its only one.
user_tag_sql() { echo "INSERT INTO UserHTML (Name, TagText) VALUES ('$1', CAST(readfile('$2') AS TEXT))"; }

# --- deliveries by the driver into the text sink SINK, titled SINK_TITLE ----

SINK=""
SINK_TITLE=""
clear_sink() { : >"$SINK"; }

# From the tool's window, as after a click on it: the delivery must end
# well and the sink hold exactly the expected text.
deliver_and_check() {
    local what=$1 expected=$2
    shift 2
    clear_sink
    focus_tool
    local output
    output=$(driver deliver "$@")
    expect_result "$output" '^error=0 ' "$what"
    expect_file "$SINK" "$expected" "$what"
}

# The sink among the driver's window titles, the tool's own window not
# (it is never a target); then H1 and New HTML into the sink.
case_titles_and_snippets() {
    driver titles | grep -qxF "$SINK_TITLE" || e2e_fail "the editor is not among the window titles"
    ! driver titles | grep -qxF "$TOOL_TITLE" || e2e_fail "the program's own window is offered as a target"
    printf '%s' '<h1></h1>' >"$E2E_DIR/h1.txt"
    deliver_and_check "H1" '<h1></h1>' "$SINK_TITLE" --file "$E2E_DIR/h1.txt"
    local html
    output_of html new_html_saved
    deliver_and_check "New HTML skeleton" "$html" "$SINK_TITLE" --new-html
}

# The first N characters of an ASCII file, as the terminal copies them.
first_bytes() { head -c "$1" "$2" | tr '\r' '\n'; }

# A title no window has: WindowNotFound (the "Tag Error" box), nothing
# typed into the sink (if one is given), the focus still on the window
# titled FOCUSED.
case_missing_window() {
    local text=$1 focused=$2 sink=${3:-} output
    [[ -z "$sink" ]] || : >"$sink"
    output=$(driver deliver "No such window here" --file "$text")
    expect_result "$output" '^error=2 typed=0 ' "a missing window is reported"
    if [[ -n "$sink" ]]; then
        sleep 0.5
        [[ ! -s "$sink" ]] || e2e_fail "something was typed although no window has the title"
    fi
    [[ "$(focused_title)" == "$focused" ]] || e2e_fail "the focus moved although no window has the title"
    e2e_log "ok: a title no window has"
}

# The editor (process PID) stops reading for two seconds early in a long
# text (a table of SIZE): the keys wait for it instead of overflowing its
# connection (which would cost it its text, or foot its life), and every
# one arrives.
case_editor_pauses() {
    local size=$1 pid=$2 output expected
    driver print --table "$size" | tr '\r' '\n' >"$E2E_DIR/table$size.txt"
    clear_sink
    focus_tool
    output=$(driver deliver "$SINK_TITLE" --table "$size" --at 2000 \
        "(kill -STOP $pid; sleep 2; kill -CONT $pid) >/dev/null 2>&1 &")
    expect_result "$output" '^error=0 ' "a long text while the editor pauses"
    output_of expected cat "$E2E_DIR/table$size.txt"
    expect_file "$SINK" "$expected" "the whole table reached an editor that paused for two seconds"
    kill -0 "$pid" 2>/dev/null && has_title "$SINK_TITLE" || e2e_fail "the editor lost its connection"
}

# The focus moves to another sink, titled Bystander, after 300 characters
# of the file LONG: the delivery stops, reports how far it came, exactly
# that much arrived, and the other window got nothing. Leaves the
# bystander's file in BYSTANDER.
BYSTANDER=""
case_focus_moves() {
    local long=$1 output typed expected
    BYSTANDER="$E2E_DIR/other.txt"
    text_sink "Bystander" "$BYSTANDER"
    clear_sink
    focus_tool
    output=$(driver deliver "$SINK_TITLE" --file "$long" --at 300 "$(focus_command "Bystander") >/dev/null")
    expect_result "$output" '^error=4 typed=([0-9]+) ' "the lost focus is reported"
    typed=${BASH_REMATCH[1]}
    ((typed >= 300 && typed < 5000)) || e2e_fail "typed=$typed after the focus moved at 300"
    sleep 0.5
    [[ ! -s "$BYSTANDER" ]] || e2e_fail "keys went into the window that took the focus: $(head -c 80 "$BYSTANDER")"
    output_of expected first_bytes "$typed" "$long"
    expect_file "$SINK" "$expected" "focus moved mid-delivery after $typed characters, exactly those arrived"
}
# 80 lines of 62 ASCII characters, into FILE.
long_ascii() {
    python3 -c 'import sys; sys.stdout.write("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r" * 80)' >"$1"
}
