#!/usr/bin/env bash
# Refreshes resources/Verdalo_ru.ts from the sources. Every tr() call carries its Russian rendering as
# the disambiguation comment, so a message without a translation takes its comment as the translation;
# a plural text (%n) carries its three Russian forms there, split by "|".
# Usage: scripts/update-translations.sh [output.ts]   (default: resources/Verdalo_ru.ts)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/resources/Verdalo_ru.ts}"
lupdate="$(command -v lupdate || true)"
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
cd "$root"
"$lupdate" -silent -no-obsolete -locations none -target-language ru \
  uikit dialogs views shell acquisition engine -ts "$out"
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
    unfinished = translation.get("type") == "unfinished"
    if message.get("numerus") == "yes":
        # A plural text carries its Russian forms (1, 2-4, 5 and more) in the comment, split by "|".
        forms = translation.findall("numerusform")
        if comment is not None and comment.text and (unfinished or not any(f.text for f in forms)):
            for form, text in zip(forms, comment.text.split("|")):
                form.text = text
        if forms and all(f.text for f in forms):
            translation.attrib.pop("type", None)
        continue
    if comment is not None and comment.text and (not translation.text or unfinished):
        translation.text = comment.text
    if translation.text:
        translation.attrib.pop("type", None)
ET.indent(tree)
with open(path, "wb") as f:
    f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(f, encoding="utf-8", xml_declaration=False)
    f.write(b"\n")
PY
