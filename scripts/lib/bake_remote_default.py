#!/usr/bin/env python3
"""Writes the shipped baseline document into the remote settings' settings asset, as the
document the game serves itself when it can obtain none: run it after changing a section under
assets/remote/pellwick.quorvane/baseline/."""
import json
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
FOLDER = ROOT / "assets/remote/pellwick.quorvane/baseline"
ASSET = ROOT / "assets/backend/resources/PellwickServices/LiveOps/RemoteSettings.yaml"


def assemble(folder):
    """The document the local server puts together: a member per SECTION.json, an object of
    tables per SECTION/ folder, in name order."""
    document = {}
    for entry in sorted(folder.iterdir()):
        if entry.name.startswith("."):
            continue
        if entry.is_dir():
            document[entry.name] = {
                table.stem: json.loads(table.read_text()) for table in sorted(entry.glob("*.json"))
            }
        elif entry.suffix == ".json":
            document[entry.stem] = json.loads(entry.read_text())
    return document


def main():
    text = json.dumps(assemble(FOLDER), ensure_ascii=False, separators=(",", ":"))
    line = "defaultBaselineData: '" + text.replace("'", "''") + "'"
    # A rebase that met two bakes leaves conflict markers around two data lines: both go, and
    # the new line takes the place of the first.
    kept, placed = [], False
    for existing in ASSET.read_text().splitlines():
        if re.match(r"^(<<<<<<< |=======$|>>>>>>> )", existing):
            continue
        if existing.startswith("defaultBaselineData: "):
            if not placed:
                kept.append(line)
                placed = True
            continue
        kept.append(existing)
    if not placed:
        kept.append(line)
    ASSET.write_text("\n".join(kept) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
