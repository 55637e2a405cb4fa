"""Puts a program's page beside its script: OUT.html from the page template, and the files every
page shares (the packed fonts and the service worker that isolates a page on hosts that cannot
send the headers). Used by bin/rastelle-emcc and by the build's own pages. With --single-file
the script (a single-file build, its fonts and files inside) goes into the page itself, which
then needs nothing beside it.

    python3 write_page.py [--single-file] OUT.js SHARE_DIR
"""
import html
import os
import re
import shutil
import sys

SHARED_FILES = ["rastelle-fonts.data", "rastelle-fonts.js", "rastelle-isolation.js"]


def between(text, marker, replacement):
    """`text` with the part between <!--marker--> and <!--/marker--> replaced."""
    pattern = re.compile(r"<!--%s-->.*?<!--/%s-->" % (marker, marker), re.S)
    if not pattern.search(text):
        raise ValueError("the page template has no %s part" % marker)
    return pattern.sub(lambda _: replacement, text, count=1)


def write_single_page(script, share_dir):
    """Writes OUT.html with the script inside it, and removes the script."""
    folder = os.path.dirname(os.path.abspath(script))
    name = os.path.basename(script)
    stem = name[:-3] if name.endswith(".js") else name
    with open(os.path.join(share_dir, "page.html"), encoding="utf-8") as f:
        template = f.read()
    with open(script, encoding="utf-8") as f:
        code = f.read()
    # A script element ends at the first "</script": none may stand inside the code.
    code = code.replace("</script", "<\\/script")
    page = template.replace("@TITLE@", html.escape(stem))
    page = between(page, "isolation", "")
    page = between(page, "loader", "<script>\n" + code + "\n</script>")
    with open(os.path.join(folder, stem + ".html"), "w", encoding="utf-8") as f:
        f.write(page)
    os.remove(script)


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
    arguments = sys.argv[1:]
    single = arguments[:1] == ["--single-file"]
    if single:
        arguments = arguments[1:]
    if len(arguments) != 2:
        sys.exit(__doc__)
    (write_single_page if single else write_page)(arguments[0], arguments[1])
