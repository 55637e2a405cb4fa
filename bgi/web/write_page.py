"""Puts a program's page beside its script: OUT.html from the page template, and the files every
page shares (the packed fonts and the service worker that isolates a page on hosts that cannot
send the headers). Used by bin/rastelle-emcc and by the build's own pages.

    python3 write_page.py OUT.js SHARE_DIR
"""
import html
import os
import shutil
import sys

SHARED_FILES = ["rastelle-fonts.data", "rastelle-fonts.js", "rastelle-isolation.js"]


def write_page(script, share_dir):
    """Writes the page for `script` (a .js file) and copies the shared files beside it."""
    folder = os.path.dirname(os.path.abspath(script))
    name = os.path.basename(script)
    stem = name[:-3] if name.endswith(".js") else name
    with open(os.path.join(share_dir, "page.html"), encoding="utf-8") as f:
        template = f.read()
    page = template.replace("@TITLE@", html.escape(stem)).replace(
        "@SCRIPT@", html.escape(name).replace("'", "%27"))
    with open(os.path.join(folder, stem + ".html"), "w", encoding="utf-8") as f:
        f.write(page)
    for shared in SHARED_FILES:
        target = os.path.join(folder, shared)
        source = os.path.join(share_dir, shared)
        if os.path.abspath(source) != os.path.abspath(target):
            shutil.copyfile(source, target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_page(sys.argv[1], sys.argv[2])
