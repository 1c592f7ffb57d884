#!/usr/bin/env bash
# The Debian package as a user meets it: built with cpack, installed with
# dpkg, started by an ordinary user who keeps a tag in a library of their
# own while the shipped empty library stays byte for byte as it was; a
# second start shows the tag, and a writable library beside a copy of the
# program still wins. The package is removed again whatever happens.
# Needs root to install (skips otherwise); the build must be complete.
# Usage: install_package.sh path/to/build version
source "$(dirname "$0")/lib.sh"

build=$1
version=$2
readonly TAG_NAME="mine" TAG_TEXT='<em>own tag</em>' PORTABLE_TEXT='<b>portable</b>'

((EUID == 0)) || {
    echo "SKIP: installing a package needs root" >&2
    exit 77
}
e2e_require cpack dpkg dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli sqlite3 setpriv \
    Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon xterm
if dpkg-query -W -f='${Status}' tavix 2>/dev/null | grep -q ' installed$'; then
    echo "SKIP: a tavix package is installed already; it is left alone" >&2
    exit 77
fi

e2e_begin
user_home=""
finish() {
    local status=$?
    # Every step runs, and the status reaches e2e_cleanup through $?.
    set +e
    dpkg -r tavix >/dev/null 2>&1 || echo "warning: dpkg -r tavix failed" >&2
    [[ -z "$user_home" ]] || rm -rf "$user_home"
    (exit "$status")
    e2e_cleanup
}
trap finish EXIT

# --- the package ----------------------------------------------------------

e2e_log "cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$E2E_DIR/package") >"$E2E_DIR/cpack.log" 2>&1 || {
    tail -n 30 "$E2E_DIR/cpack.log" >&2
    e2e_fail "cpack failed"
}
deb="$E2E_DIR/package/tavix_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || e2e_fail "no $deb"

control_field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(control_field Version)" == "$version" ]] || e2e_fail "package version $(control_field Version)"
[[ -n "$(control_field Maintainer)" ]] || e2e_fail "no Maintainer field"
depends=$(control_field Depends)
for needed in libc6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libx11-6 libxtst6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || e2e_fail "Depends lacks $needed: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
expected_files=(./usr/bin/tavix ./usr/share/tavix/Tavix.mdb ./usr/share/applications/tavix.desktop
    ./usr/share/metainfo/io.github.tavix.TavixHtml.metainfo.xml ./usr/share/man/man1/tavix.1.gz
    ./usr/share/icons/hicolor/scalable/apps/tavix.svg)
for size in 16 32 48 64 128 256; do
    expected_files+=("./usr/share/icons/hicolor/${size}x${size}/apps/tavix.png")
done
for file in "${expected_files[@]}"; do
    grep -qxF "$file" <<<"$contents" || e2e_fail "the package lacks $file"
done
! grep -q '^\./usr/bin/Tavix\.mdb$' <<<"$contents" || e2e_fail "the package puts Tavix.mdb in /usr/bin"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/tavix/Tavix.mdb >"$E2E_DIR/shipped.mdb"

e2e_log "dpkg -i"
dpkg -i "$deb" >"$E2E_DIR/dpkg.log" 2>&1 || {
    cat "$E2E_DIR/dpkg.log" >&2
    e2e_fail "dpkg -i failed"
}
desktop-file-validate /usr/share/applications/tavix.desktop || e2e_fail "desktop entry"
grep -qx 'Exec=/usr/bin/tavix' /usr/share/applications/tavix.desktop || e2e_fail "the desktop entry names no /usr/bin/tavix"
appstreamcli validate --no-net /usr/share/metainfo/io.github.tavix.TavixHtml.metainfo.xml || e2e_fail "metainfo"
zcat /usr/share/man/man1/tavix.1.gz | grep -q '^\.TH TAVIX 1' || e2e_fail "man page"
png_width() { echo $((16#$(od -An -j16 -N4 -tx1 "$1" | tr -d ' \n'))); }
for size in 16 32 48 64 128 256; do
    width=$(png_width "/usr/share/icons/hicolor/${size}x${size}/apps/tavix.png")
    ((width == size)) || e2e_fail "the ${size}x${size} icon is $width wide"
done
[[ "$(/usr/bin/tavix --version)" == "tavix $version" ]] || e2e_fail "tavix --version: $(/usr/bin/tavix --version)"

# --- an ordinary user -----------------------------------------------------

user_home=$(mktemp -d /tmp/tavix-user.XXXXXX)
mkdir -p "$user_home/runtime"
chmod 700 "$user_home" "$user_home/runtime"
chown -R nobody:nogroup "$user_home"
library="$user_home/.local/share/tavix/Tavix.mdb"

# A launcher that starts the program as nobody in a clean environment, for
# e2e_start_tavix to spawn.
user_launcher() {
    local launcher
    launcher="$E2E_DIR/as-nobody-$(basename "$(dirname "$1")")"
    cat >"$launcher" <<LAUNCHER
#!/bin/sh
exec env -i HOME='$user_home' XDG_RUNTIME_DIR='$user_home/runtime' DISPLAY='$DISPLAY' PATH=/usr/bin:/bin \
    LANG=C.UTF-8 setpriv --reuid=nobody --regid=nogroup --clear-groups '$1'
LAUNCHER
    chmod +x "$launcher"
    echo "$launcher"
}

stored_rows() { sqlite3 -readonly "$1" "SELECT Name || '|' || TagText FROM UserHTML ORDER BY ID"; }
rows_are() { [[ "$(stored_rows "$1")" == "$2" ]]; }

stop_tavix() {
    kill -TERM "$TAVIX_PID" 2>/dev/null || true
    e2e_wait_for 10 "the tool to end" e2e_gone "$TAVIX_PID"
}

# Types the first user tag into a fresh xterm and checks what arrived.
expect_pasted() {
    local text=$1 file="$E2E_DIR/pasted-$SECONDS.txt"
    e2e_open_editor xterm "$file"
    tavix_set_title "$EDITOR_TITLE"
    tavix_show_tab 1
    tavix_click_user_tags 1320 2640 # Paste
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    e2e_read_editor xterm "$file" 0
    e2e_expect_file "$file" "$text" "the tag pasted from the library"
}

e2e_configure_editors
e2e_start_display

e2e_log "first start as nobody: Add, Name, Tag Text, Update"
e2e_start_tavix "$(user_launcher /usr/bin/tavix)"
[[ -f "$library" ]] || e2e_fail "no library at $library after the first start"
[[ "$(stat -c %U "$library")" == nobody ]] || e2e_fail "$library belongs to $(stat -c %U "$library")"
tavix_show_tab 1
tavix_click_user_tags 3120 2625 # Add
tavix_fill "$TAG_NAME" tavix_click_on_tab 1320 540 4815 285
tavix_fill "$TAG_TEXT" tavix_click_on_tab 1320 945 4815 1590
tavix_click_user_tags 5160 2625 # Update
e2e_wait_for 10 "the tag in $library" rows_are "$library" "$TAG_NAME|$TAG_TEXT"
e2e_window_exists "User Database Error" && e2e_fail "the tool reported a database error"
stop_tavix
cmp /usr/share/tavix/Tavix.mdb "$E2E_DIR/shipped.mdb" || e2e_fail "the shipped library changed"

e2e_log "second start shows the tag"
e2e_start_tavix "$(user_launcher /usr/bin/tavix)"
expect_pasted "$TAG_TEXT"
stop_tavix

e2e_log "a writable library beside a copy of the program wins"
portable="$user_home/portable"
mkdir "$portable"
cp /usr/bin/tavix "$portable/tavix"
cp "$E2E_DIR/shipped.mdb" "$portable/Tavix.mdb"
sqlite3 "$portable/Tavix.mdb" "INSERT INTO UserHTML (Name, TagText) VALUES ('portable', '$PORTABLE_TEXT')"
chown -R nobody:nogroup "$portable"
e2e_start_tavix "$(user_launcher "$portable/tavix")"
expect_pasted "$PORTABLE_TEXT"
stop_tavix
rows_are "$library" "$TAG_NAME|$TAG_TEXT" || e2e_fail "the user's library changed: $(stored_rows "$library")"
cmp /usr/share/tavix/Tavix.mdb "$E2E_DIR/shipped.mdb" || e2e_fail "the shipped library changed"

e2e_log "ok"
