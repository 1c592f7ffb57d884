#!/usr/bin/env bash
# The GNOME Shell extension as users and extensions.gnome.org get it: both
# builds pack with gnome-extensions, each claims the shell versions that
# load its kind of code, and an install puts one in the shell's folder.
#   pack_extension.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
uuid="tavix@tavix.github.io"
command -v gnome-extensions >/dev/null || { echo "SKIP: gnome-extensions is not installed" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files the loader imports beside extension.js.
parts=(service.js typist.js paster.js)

# The shell versions a build's metadata names, one a line.
shell_versions() { python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["shell-version"]))' "$1"; }

for flavour in legacy module; do
    dir="$build/data/gnome-shell-extension/$flavour/$uuid"
    mkdir -p "$work/$flavour"
    gnome-extensions pack --force "${parts[@]/#/--extra-source=}" --out-dir="$work/$flavour" "$dir" \
        || fail "gnome-extensions does not pack the $flavour build"
    listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' \
        "$work/$flavour/$uuid.shell-extension.zip")
    [[ "$listing" == "$(printf '%s\n' extension.js metadata.json "${parts[@]}" | sort)" ]] \
        || fail "the $flavour pack holds: $listing"
    [[ "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["uuid"])' "$dir/metadata.json")" == "$uuid" ]] \
        || fail "the $flavour build names another uuid"
done

# Shells up to 44 load scripts with init(); from 45 on, modules only.
legacy="$build/data/gnome-shell-extension/legacy/$uuid"
module="$build/data/gnome-shell-extension/module/$uuid"
[[ "$(shell_versions "$legacy/metadata.json")" == $'43\n44' ]] || fail "the script build claims other shells"
[[ "$(shell_versions "$module/metadata.json" | head -n1)" == 45 ]] || fail "the module build does not start at 45"
grep -q '^function init()' "$legacy/extension.js" || fail "the script build has no init()"
! grep -qE '^(import|export) ' "$legacy/extension.js" "${parts[@]/#/$legacy/}" || fail "the script build holds module syntax"
grep -q '^export default class' "$module/extension.js" || fail "the module build exports no extension class"
grep -q '^export {TavixService};' "$module/service.js" || fail "the module build's service exports nothing"
grep -q '^export {Typist};' "$module/typist.js" || fail "the module build's typist exports nothing"
grep -q '^export {Paster};' "$module/paster.js" || fail "the module build's paster exports nothing"
! grep -q 'imports\.' "$module/extension.js" "${parts[@]/#/$module/}" || fail "the module build uses imports.*"
# Both builds run the same code, and each loader imports every part.
for part in "${parts[@]}"; do
    [[ "$(grep -v '^export ' "$module/$part")" == "$(cat "$legacy/$part")" ]] || fail "the builds' $part differs"
    grep -q "^import {[A-Za-z]*} from './$part';" "$module/extension.js" || fail "the module build does not import $part"
    grep -q "= Me.imports.${part%.js};" "$legacy/extension.js" || fail "the script build does not import $part"
done

# Where node is at hand, each build parses as the kind of code its shells
# load.
if command -v node >/dev/null; then
    for file in extension.js "${parts[@]}"; do
        node --check "$legacy/$file" || fail "the script build's $file does not parse as a script"
        cp "$module/$file" "$work/$file.mjs"
        node --check "$work/$file.mjs" || fail "the module build's $file does not parse as a module"
    done
fi

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
installed="$work/stage/usr/share/gnome-shell/extensions/$uuid"
for file in metadata.json extension.js "${parts[@]}"; do
    [[ -s "$installed/$file" ]] || fail "the install lacks $file"
done
echo "PASS: the GNOME Shell extension packs and installs"
