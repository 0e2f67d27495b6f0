#!/usr/bin/env bash
# Fails when a built DLL imports anything but system DLLs (the compiler runtime must be
# linked in statically).
set -euo pipefail
allowed='^(kernel32|user32|gdi32|advapi32|msvcrt|ucrtbase|ntdll|shell32|ole32|ws2_32|api-ms-win-.*)\.dll$'
status=0
for dll in "$1"/libGLESv2.dll "$1"/libEGL.dll "$1"/Pixmorph.dll; do
    for import in $(x86_64-w64-mingw32-objdump -p "$dll" | awk '/DLL Name:/ {print tolower($3)}'); do
        case "$import" in
        libglesv2.dll | pixmorph.dll) [ "$(basename "$dll")" = libGLESv2.dll ] && continue ;;
        esac
        if ! [[ "$import" =~ $allowed ]]; then
            echo "check-dll-imports: $(basename "$dll") imports $import" >&2
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "check-dll-imports: the DLLs import only system DLLs"
exit $status
