#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer as a player uses it, under Wine, in a prefix of this test's own: msiexec
# installs it for the player alone into %LOCALAPPDATA%\Programs\Lodestack, with a Start menu
# shortcut and an installed-apps entry, both with the game's icon; the game starts from there to
# the menu; installing it again puts back a missing file; a later version, made here of the same
# program with a publisher, replaces it and leaves one entry; an older one is then refused; and
# the entry's uninstall command takes away the program, the shortcut and the entry, and leaves
# the player's own files in %APPDATA%\Lodestack.
# usage: WINE=... WINEPREFIX=... windows_msi.sh RELEASE-DIR VERSION SOURCE-DIR GOLDEN-DIR REQUEST-CLOSE
set -u
RELEASE=$1 VERSION=$2 SOURCE=$3 GOLDEN=$4 REQUEST_CLOSE=$5
source "$(dirname "$0")/../e2e/wine_session.sh"
# No menu entries of the host's own for what is installed here.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
msi=$RELEASE/lodestack-$VERSION-windows-x64.msi
zip=$RELEASE/lodestack-$VERSION-windows-x64.zip
[ -f "$msi" ] && [ -f "$zip" ] || fail "no installer or zip of $VERSION in $RELEASE (tools/release.sh makes them)"

start_display
trap '"$(dirname "$WINE")/wineserver" -k 2> /dev/null; stop_display' EXIT
rm -rf "$WINEPREFIX"
"$WINE" wineboot -i > "$WORK/wineboot.log" 2>&1 || fail "wineboot"

# unix_path_of VARIABLE: where the folder that the Windows environment variable names is here.
unix_path_of() {
    local windows
    windows=$("$WINE" cmd /c echo "%$1%" 2> /dev/null | tr -d '\r')
    "$WINE" winepath -u "$windows" 2> /dev/null | tr -d '\r'
}
# value_of KEY NAME: a value of the registry, empty where there is none.
value_of() {
    "$WINE" reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
# lodestack_entries: the keys of the installed-apps list (the machine's and the user's) that
# name Lodestack.
lodestack_entries() {
    local root key
    for root in HKLM HKCU; do
        "$WINE" reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 2> /dev/null |
            tr -d '\r' | grep '\\Uninstall\\.' | while read -r key; do
                [ "$(value_of "$key" DisplayName)" = Lodestack ] && echo "$key"
            done
    done
}
product_code_of() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
msiexec() { "$WINE" msiexec "$@" /qn > "$WORK/msiexec.log" 2>&1; }

# expect_one_entry VERSION PUBLISHER MSI: the installed-apps list holds Lodestack once, the
# product of that installer, at that version, with that publisher (none where it is empty).
expect_one_entry() {
    local entries
    mapfile -t entries < <(lodestack_entries)
    [ ${#entries[@]} = 1 ] || fail "the installed-apps list names Lodestack ${#entries[@]} times: ${entries[*]}"
    [[ ${entries[0]} == *"\\$(product_code_of "$3")" ]] || fail "the entry ${entries[0]} is not of $3"
    [ "$(value_of "${entries[0]}" DisplayVersion)" = "$1" ] ||
        fail "the entry gives the version $(value_of "${entries[0]}" DisplayVersion), not $1"
    [ "$(value_of "${entries[0]}" Publisher)" = "$2" ] ||
        fail "the entry gives the publisher '$(value_of "${entries[0]}" Publisher)', not '$2'"
    ENTRY=${entries[0]}
}

program_folder=$(unix_path_of LOCALAPPDATA)/Programs/Lodestack
shortcut=$(unix_path_of APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Lodestack.lnk
saved_files=$(unix_path_of APPDATA)/Lodestack
[ -n "$program_folder" ] && [ -n "$saved_files" ] || fail "the prefix names no user folders"
folder=$(basename "$zip" .zip)
unzip -q "$zip" -d "$WORK/zip" || fail "the zip does not unpack"

msiexec /i "$msi" || fail "msiexec /i $msi failed"
for file in lodestack.exe README.txt LICENSE.txt; do
    cmp "$program_folder/$file" "$WORK/zip/$folder/$file" || fail "the installed $file is not the zip's"
done
# A release names the publisher its packager gave, and none by default.
publisher=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^Manufacturer\t//p')
expect_one_entry "$VERSION" "$publisher" "$msi"
# The entry's icon, and the shortcut's target and icon.
icon=$("$WINE" reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2> /dev/null | tr -d '\r' |
       sed -n 's/^    ProductIcon    REG_SZ    //p')
[ -n "$icon" ] || fail "the installed product has no icon"
cmp "$("$WINE" winepath -u "$icon" | tr -d '\r')" "$SOURCE/res/lodestack.ico" || fail "the entry's icon is not the game's"
[ -f "$shortcut" ] || fail "no Start menu shortcut"
{ strings "$shortcut"; strings -el "$shortcut"; } | grep -qF '\AppData\Local\Programs\Lodestack\lodestack.exe' ||
    fail "the shortcut does not start the installed program"
shortcut_icon=$(strings -el "$shortcut" | grep -o '[[:upper:]]:\\.*\.ico$' | head -n 1)
[ -n "$shortcut_icon" ] || fail "the shortcut has no icon"
cmp "$("$WINE" winepath -u "$shortcut_icon" | tr -d '\r')" "$SOURCE/res/lodestack.ico" ||
    fail "the shortcut's icon is not the game's"

launch Lodestack "$WORK/game.log" "$WINE" "$program_folder/lodestack.exe"
sleep 1
expect_window_at_origin
expect_golden_menu
close_through_platform

# The same version installed again repairs it.
rm "$program_folder/lodestack.exe"
msiexec /i "$msi" || fail "installing $VERSION again failed"
cmp "$program_folder/lodestack.exe" "$WORK/zip/$folder/lodestack.exe" || fail "installing again did not repair the program"
expect_one_entry "$VERSION" "$publisher" "$msi"

# A later version with a publisher replaces it in place; the older one is then refused.
IFS=. read -r major minor patch <<< "$VERSION"
later=$major.$minor.$((patch + 1))
SOURCE_DATE_EPOCH=$(date +%s) "$SOURCE/tools/make_msi.py" --program-folder "$WORK/zip/$folder" --version "$later" \
    --publisher "Jane Packager & Sons" --output "$WORK/later.msi" > "$WORK/make_msi.log" 2>&1 ||
    fail "make_msi.py made no installer of $later"
msiexec /i "$WORK/later.msi" || fail "$later did not install over $VERSION"
expect_one_entry "$later" "Jane Packager & Sons" "$WORK/later.msi"
cmp "$program_folder/lodestack.exe" "$WORK/zip/$folder/lodestack.exe" || fail "the upgrade left no program"
msiexec /i "$msi" && fail "$VERSION installed over the later $later"
expect_one_entry "$later" "Jane Packager & Sons" "$WORK/later.msi"

# What the game saves is the player's: removing the game leaves it.
mkdir -p "$saved_files"
echo "a player's file" > "$saved_files/kept.txt"
uninstall=$(value_of "$ENTRY" UninstallString)
[ -n "$uninstall" ] || fail "the entry has no uninstall command"
read -ra uninstall_words <<< "$uninstall"
msiexec "${uninstall_words[@]:1}" || fail "the entry's uninstall command ($uninstall) failed"
[ -z "$(lodestack_entries)" ] || fail "the entry is still there: $(lodestack_entries)"
[ ! -e "$program_folder" ] || fail "left behind: $(find "$program_folder")"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut is still there"
[ "$(cat "$saved_files/kept.txt" 2> /dev/null)" = "a player's file" ] || fail "the player's file in %APPDATA%\\Lodestack went"
echo "1 passed, 0 failed"
