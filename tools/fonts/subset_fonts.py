#!/usr/bin/env python3
"""Writes the game's fonts cut down to the characters it can show: every character in the
authored assets (tables, catalogs, language tables, templates) and in the texts of the code,
plus printable ASCII. Shaping tables are kept whole, so Arabic, Urdu and Hindi still join.

usage: subset_fonts.py OUT_DIR SOURCE_DIR FONT=FILE[#INDEX] ...
"""
import re
import subprocess
import sys
import unicodedata
from pathlib import Path


def characters(source: Path) -> str:
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("\u00a0\u2026\u2013\u2014\u2018\u2019\u201c\u201d\u00d7\u00b7\u200c\u200d")
    files = list((source / "assets").rglob("*.json"))
    for folder in ("game", "engine", "app"):
        files += [p for p in (source / folder).rglob("*") if p.suffix in (".cpp", ".h")]
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        if path.suffix == ".json":
            # JSON may spell characters as \\uXXXX escapes.
            text += "".join(chr(int(h, 16)) for h in re.findall(r"\\u([0-9a-fA-F]{4})", text))
        chars.update(c for c in text if ord(c) >= 0x20 and c != "\ufffd")
    # The Arabic shaper draws presentation forms: keep those of the letters that occur.
    for code in list(range(0xFB50, 0xFE00)) + list(range(0xFE70, 0xFF00)):
        parts = unicodedata.decomposition(chr(code)).split()
        letters = [chr(int(p, 16)) for p in parts if not p.startswith("<")]
        if letters and all(c in chars for c in letters):
            chars.add(chr(code))
    return "".join(sorted(chars))


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, source = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    text_file = out / "characters.txt"
    text_file.write_text(characters(source), encoding="utf-8")
    for item in sys.argv[3:]:
        name, _, path_and_index = item.partition("=")
        font, _, index = path_and_index.partition("#")
        if not Path(font).is_file():
            print(f"subset_fonts: {font} is missing (install the fonts scripts/deps.sh lists)",
                  file=sys.stderr)
            return 1
        command = [sys.executable, "-m", "fontTools.subset", font, f"--text-file={text_file}",
                   f"--output-file={out / name}", "--layout-features=*", "--no-hinting",
                   "--notdef-outline", "--name-IDs=*", "--drop-tables+=DSIG"]
        if index:
            command.append(f"--font-number={index}")
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            print(f"subset_fonts: {name}: {result.stderr.strip()}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
