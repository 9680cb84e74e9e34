#!/usr/bin/env bash
# Refreshes resources/Verdalo_ru.ts from the sources. Every tr() call carries its Russian rendering as
# the disambiguation comment, so a message without a translation takes its comment as the translation.
# Usage: scripts/update-translations.sh [output.ts]   (default: resources/Verdalo_ru.ts)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/resources/Verdalo_ru.ts}"
lupdate="$(command -v lupdate || true)"
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
cd "$root"
"$lupdate" -silent -no-obsolete -locations none -target-language ru \
  shell views dialogs acquisition -ts "$out"
python3 - "$out" <<'PY'
import sys
import xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
for message in tree.iter("message"):
    comment = message.find("comment")
    translation = message.find("translation")
    if translation is None:
        translation = ET.SubElement(message, "translation")
    if comment is not None and comment.text and (not translation.text or translation.get("type") == "unfinished"):
        translation.text = comment.text
    if translation.text:
        translation.attrib.pop("type", None)
ET.indent(tree)
with open(path, "wb") as f:
    f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(f, encoding="utf-8", xml_declaration=False)
    f.write(b"\n")
PY
