#!/usr/bin/env python3
"""Packs the fonts a page needs, from the same Debian font packages as on Linux.

For every face name of the library's BGI fonts (the alias table of bgi/src/text/face_match.cpp)
the first family that is installed is packed, and so are the generic families that close every
list ("serif", "sans-serif", "monospace", "cursive"): each in its four styles, at the paths the
files have on Linux (the bitmap console font is part of the library). The manifest /usr/share/rastelle/fonts.txt
records what fontconfig answered for each family and style, and the browser's face lookup reads
it (bgi/src/text/web/packed_faces.cpp), so that a page chooses exactly the faces that the same
program chooses here. Writes OUT.data and OUT.js (emscripten's file packager), and the same
files as a folder, OUT.files, for pages that embed them (bin/rastelle-emcc --single-file).

Usage: pack_fonts.py SOURCE_DIR OUT_PREFIX
"""
import os
import re
import shutil
import subprocess
import sys

GENERIC = ["serif", "sans-serif", "monospace", "cursive"]
STYLES = [(False, False), (True, False), (False, True), (True, True)]  # (bold, italic)
MANIFEST = "usr/share/rastelle/fonts.txt"
FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"


def alias_lists(source_dir):
    """The alias table of face_match.cpp: [(face name, [families])]."""
    path = os.path.join(source_dir, "bgi/src/text/face_match.cpp")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("face_aliases()"):]
    table = table[:table.index("};")]
    lists = re.findall(r'\{"([^"]+)",\s*\{([^}]*)\}\}', table)
    if not lists:
        sys.exit("pack_fonts: no alias table found in " + path)
    return [(name, re.findall(r'"([^"]+)"', families)) for name, families in lists]


def query(family, bold, italic):
    """fontconfig's answer, asked as the library asks it (fontconfig_faces.cpp), or None."""
    pattern = "%s:weight=%d:slant=%d:scalable=true" % (
        family.replace("-", "\\-") if family not in GENERIC else family,
        200 if bold else 80, 100 if italic else 0)
    out = subprocess.run(
        ["fc-match", "-f", "%{file}\t%{index}\t%{weight}\t%{embolden}\t%{scalable}\t%{family}",
         pattern], capture_output=True, text=True, check=False).stdout
    fields = out.split("\t")
    if len(fields) != 6 or not fields[0]:
        return None
    file, index, weight, embolden, scalable, names = fields
    return {
        "file": file, "index": int(index or 0), "weight": int(float(weight or 80)),
        "embolden": embolden.strip() == "True", "scalable": scalable.strip() == "True",
        "families": [n for n in names.split(",") if n],
    }


def accepted(family, answer):
    """Whether the library takes the answer for that family (face_match.cpp's match_family)."""
    if answer is None or not answer["scalable"]:
        return False
    return family in GENERIC or any(n.lower() == family.lower() for n in answer["families"])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_dir, out_prefix = sys.argv[1], sys.argv[2]
    families = []
    for _, candidates in alias_lists(source_dir):
        for family in candidates:
            if family in GENERIC:
                break
            if accepted(family, query(family, False, False)):
                families.append(family)
                break
    families.extend(GENERIC)

    lines, files = [], set()
    for family in dict.fromkeys(families):
        for bold, italic in STYLES:
            answer = query(family, bold, italic)
            if not accepted(family, answer):
                continue
            files.add(answer["file"])
            lines.append("\t".join([
                family, "1" if bold else "0", "1" if italic else "0", answer["file"],
                str(answer["index"]), str(answer["weight"]), "1" if answer["embolden"] else "0",
                "1", ",".join(answer["families"])]))
    if not lines:
        sys.exit("pack_fonts: the font packages are not installed (scripts/packages.txt)")

    staging = out_prefix + ".files"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    for path in sorted(files):
        target = os.path.join(staging, path.lstrip("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)
    manifest = os.path.join(staging, MANIFEST)
    os.makedirs(os.path.dirname(manifest), exist_ok=True)
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([sys.executable, FILE_PACKAGER, out_prefix + ".data", "--preload",
                    staging + "@/", "--js-output=" + out_prefix + ".js"],
                   check=True, stdout=subprocess.DEVNULL)
    print("pack_fonts: %d faces in %d files" % (len(lines), len(files)))


if __name__ == "__main__":
    main()
