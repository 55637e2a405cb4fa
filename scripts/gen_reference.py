#!/usr/bin/env python3
"""Turns the comments of the public headers into the reference: docs/reference.md and one manual
page per call in docs/man/man3 (plus rastelle.3, the overview).

The comments in the headers are the one place where a call is described. A call's comment is the
block comment right above its declaration; consecutive declarations share the comment above the
first. The comment ends with the call's example: a line that starts with "Example:", the code
after it and on the lines below. A section of a header
starts with a comment of the form  /* ---- Title ---- */.

  gen_reference.py           writes docs/reference.md and docs/man/man3/*.3
  gen_reference.py --check   fails (status 1) when a public call has no comment or no example,
                             or when the files written would differ from those in the tree
  gen_reference.py --examples DIR
                             writes DIR/examples.c and DIR/examples.cpp: every example as the
                             body of a function of its own, for the build to compile as C (the
                             C++-only ones left out) and as C++
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = os.path.join(ROOT, "bgi", "include")
HEADERS = [
    ("graphics.h", "The graphics calls: windows, drawing, images and text."),
    ("conio.h", "The console calls: keys of the current window, text on standard output."),
    ("dos.h", "Timing and sound."),
    ("rastelle_stdlib.h", "The calls of the classic stdlib.h: itoa, random(n), randomize."),
    ("rastelle_windows.h", "The Windows calls of graphics programs (also in windows.h): keys, "
     "Sleep, the screen's metrics, message boxes, Beep and PlaySound."),
    ("dibutil.h", "Device-independent bitmaps and BMP files."),
]
API_MACROS = ("BGI_API", "RASTELLE_CONSOLE_API", "RASTELLE_STDLIB_API", "RASTELLE_WINDOWS_API",
              "DIB_API")
SECTION = re.compile(r"/\*\s*-{3,}\s*(.*?)\s*-{3,}\s*\*/")


class Entry:
    def __init__(self, header, section, comment, cxx_only):
        self.header = header
        self.section = section
        self.comment = comment  # list of raw lines, comment markers removed
        self.cxx_only = cxx_only
        self.declarations = []  # (name, text)

    @property
    def names(self):
        out = []
        for name, _ in self.declarations:
            if name not in out:
                out.append(name)
        return out

    def _example_start(self):
        for i, line in enumerate(self.comment):
            if line.startswith("Example:"):
                return i
        return len(self.comment)

    def description(self):
        return self.comment[: self._example_start()]

    def example(self):
        start = self._example_start()
        if start == len(self.comment):
            return []
        first = self.comment[start][len("Example:") :].strip()
        # Lines below the first are aligned under its code, after "Example: ".
        rest = [re.sub(r"^ {0,9}", "", l) for l in self.comment[start + 1 :]]
        return ([first] if first else []) + rest


def comment_lines(text):
    """The lines of a block comment without its /* and */, keeping the indentation that
    marks examples: a continuation line's own three spaces of alignment are taken off."""
    body = text.strip()
    assert body.startswith("/*") and body.endswith("*/")
    body = body[2:-2]
    lines = body.split("\n")
    out = []
    for i, line in enumerate(lines):
        if i == 0:
            line = line.lstrip(" ")
        else:
            line = line[3:] if line.startswith("   ") else line.lstrip(" ")
            line = line.rstrip()
        out.append(line.rstrip())
    while out and not out[-1].strip():
        out.pop()
    return out


def declaration_name(text):
    flat = " ".join(text.split())
    m = re.search(r"\b([A-Za-z_]\w*)\s*\(", flat)
    # A variable (bgiout) has no parameter list; a function pointer parameter comes after the
    # call's own name, which is the first name followed by "(".
    if m is None or "(" not in flat:
        m = re.search(r"\b([A-Za-z_]\w*)\s*;", flat)
    return m.group(1)


def clean_declaration(text):
    flat = " ".join(text.split())
    for macro in API_MACROS:
        flat = flat.replace(macro + " ", "")
    flat = re.sub(r"\s*BGI_DEFAULT\(([^()]*(?:\([^()]*\))?[^()]*)\)", r" = \1", flat)
    flat = re.sub(r"\s*RASTELLE_PRINTF_FORMAT", "", flat)
    return flat


def parse(header):
    path = os.path.join(INCLUDE, header)
    lines = open(path, encoding="utf-8").read().split("\n")
    entries = []
    section = ""
    pending = None  # the comment lines right above the line being read
    current = None  # the entry whose declarations are being read
    conditions = []  # per open #if: True where only C++ sees the code
    i = 0
    while i < len(lines):
        stripped = lines[i].strip()
        if stripped.startswith("#"):
            if stripped.startswith("#if"):
                conditions.append(stripped.startswith("#ifdef __cplusplus"))
            elif stripped.startswith(("#else", "#elif")) and conditions:
                conditions[-1] = False
            elif stripped.startswith("#endif") and conditions:
                conditions.pop()
            current = None
            i += 1
            continue
        m = SECTION.match(stripped)
        if m:
            section, pending, current = m.group(1), None, None
            i += 1
            continue
        if stripped.startswith("/*"):
            text = lines[i]
            while "*/" not in lines[i]:
                i += 1
                text += "\n" + lines[i]
            # A comment right after another one continues it (a note for several calls).
            pending = (pending or []) + comment_lines(text) if pending else comment_lines(text)
            current = None
            i += 1
            continue
        if stripped.startswith(API_MACROS):
            text = stripped
            while ";" not in text and "{" not in text:
                i += 1
                text += " " + lines[i].strip()
            if "{" in text:
                text = text.split("{")[0].rstrip() + ";"
            if current is None:
                current = Entry(header, section, pending or [], any(conditions))
                entries.append(current)
                pending = None
            current.declarations.append((declaration_name(text), clean_declaration(text)))
            i += 1
            continue
        # Anything else (a blank line, a type, a macro, an inline body) ends a group.
        pending, current = None, None
        i += 1
    # A call declared for C++ alone that C reaches through a macro of its name (random(n)) is
    # documented for both.
    c_macros = set(re.findall(r"^\s*#\s*define\s+([A-Za-z_]\w*)\(", "\n".join(lines), re.M))
    for entry in entries:
        if entry.cxx_only and all(name in c_macros for name in entry.names):
            entry.cxx_only = False
    return entries


def sentences(description):
    text = " ".join(l.strip() for l in description if l.strip())
    return text


# Words that end in a full stop without ending the sentence.
ABBREVIATIONS = ("e.g.", "i.e.", "etc.", "vs.", "cf.")


def first_sentence(description):
    """The description's first sentence (or its first clause, before a colon or a semicolon),
    whole and without its stop: it ends at the first ".", ":", ";", "?" or "!" outside
    parentheses that is followed by a space or the end and does not end an abbreviation, or with
    the paragraph (a blank line) when no stop comes first."""
    paragraph = []
    for line in description:
        if not line.strip():
            if paragraph:
                break
            continue
        paragraph.append(line.strip())
    text = " ".join(paragraph)
    depth = 0
    for i, c in enumerate(text):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth = max(0, depth - 1)
        elif c in ".:;?!" and depth == 0 and (i + 1 == len(text) or text[i + 1] == " "):
            if not text[: i + 1].endswith(ABBREVIATIONS):
                return text[:i].rstrip()
    return text.rstrip(".:; ")


def roff_escape(text):
    text = text.replace("\\", "\\e")
    text = text.replace("-", "\\-")
    return text


def roff_line(text):
    text = roff_escape(text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def paragraphs(description):
    """Description lines joined into paragraphs; a line that starts with "- " starts an item."""
    out, current = [], []
    for line in description:
        if not line.strip():
            if current:
                out.append(current)
            current = []
        elif line.lstrip().startswith("- ") and current:
            out.append(current)
            current = [line.strip()]
        else:
            current.append(line.strip())
    if current:
        out.append(current)
    return [" ".join(p) for p in out]


def man_page(entry, name, all_entries):
    decls = [d for n, d in entry.declarations]
    lines = [
        '.TH %s 3 "" "Rastelle %s" "Rastelle Manual"' % (name.upper(), VERSION),
        ".SH NAME",
        "%s \\- %s" % (", ".join(entry.names), roff_escape(first_sentence(entry.description()))),
        ".SH SYNOPSIS",
        ".nf",
        ".B #include <%s>" % entry.header,
        "",
    ]
    for d in decls:
        lines.append(roff_line(d))
    lines.append(".fi")
    if entry.cxx_only:
        lines += [".PP", "C++ only."]
    lines.append(".SH DESCRIPTION")
    for p in paragraphs(entry.description()):
        lines += [".PP", roff_line(p)]
    if entry.example():
        lines += [".SH EXAMPLE", ".nf"] + [roff_line(l) for l in entry.example()] + [".fi"]
    related = []
    for other in all_entries:
        if other.header == entry.header and other.section == entry.section and other is not entry:
            related += other.names
    see = ["\\fB%s\\fR(3)" % n for n in related[:24]] + ["\\fBrastelle\\fR(3)"]
    lines += [".SH SEE ALSO", ",\n".join(see)]
    return "\n".join(lines) + "\n"


OVERVIEW = """Rastelle offers the BGI graphics interface to C and C++ programs on Linux. A program
includes <graphics.h>, opens a window with initwindow or initgraph, draws with the calls below and
reads keys with getch. Compile with
  cc prog.c $(pkg-config --cflags --libs rastelle)
or, from CMake, find_package(Rastelle) and link Rastelle::bgi.

Every graphics call acts on the current window. Coordinates are pixels from the top-left corner
of the current viewport, y growing downwards. A colour is a BGI colour number 0-15 or an RGB
colour made with COLOR(r, g, b).
"""

ENVIRONMENT = [
    ("RASTELLE_BACKEND", "x11 (the default) shows windows on the X display named by DISPLAY; "
     "headless keeps each window's screen in memory, for runs without a display."),
    ("RASTELLE_INPUT", "keys, text, clicks and snapshots played into the windows as if a user "
     "gave them, e.g. \"wait:500 text:hello key:Return click:10,20 snap:shot.png key:Escape\"; "
     "down:NAME and up:NAME hold a key and let it go."),
    ("RASTELLE_SNAPSHOT", "a file (.png or .bmp; %d becomes the window number) that receives "
     "each window's screen picture when it closes and at program exit."),
    ("DISPLAY", "the X display for the x11 backend."),
]


def overview_page(entries):
    lines = [
        '.TH RASTELLE 3 "" "Rastelle %s" "Rastelle Manual"' % VERSION,
        ".SH NAME",
        "rastelle \\- the BGI graphics interface (graphics.h) for Linux",
        ".SH SYNOPSIS",
        ".nf",
        ".B #include <graphics.h>",
        ".fi",
        ".SH DESCRIPTION",
    ]
    for p in OVERVIEW.strip().split("\n\n"):
        body = [l for l in p.split("\n")]
        text = []
        for l in body:
            if l.startswith("  "):
                text.append(".RS\n.nf\n%s\n.fi\n.RE" % roff_escape(l.strip()))
            else:
                text.append(roff_line(l))
        lines += [".PP"] + text
    for header, summary in HEADERS:
        sections = []
        for e in entries:
            if e.header == header and e.section not in [s for s, _ in sections]:
                sections.append((e.section, []))
            for s, names in sections:
                if s == e.section and e.header == header:
                    names += e.names
        lines += [".SH %s" % header.upper().replace(".", "\\."), roff_line(summary)]
        for s, names in sections:
            lines += [".TP", ".B %s" % roff_escape(s or "Calls"), ", ".join(names)]
    lines.append(".SH ENVIRONMENT")
    for name, text in ENVIRONMENT:
        lines += [".TP", ".B %s" % name, roff_line(text)]
    lines += [".SH SEE ALSO", "The getting-started and porting guides in /usr/share/doc/rastelle."]
    return "\n".join(lines) + "\n"


def markdown(entries):
    out = [
        "# Rastelle reference",
        "",
        "Every public call, as its header describes it (this page is made from the header",
        "comments by `scripts/gen_reference.py`; `man CALL` shows the same text once installed).",
        "",
    ]
    for header, summary in HEADERS:
        out += ["## %s" % header, "", summary, ""]
        index = [e for e in entries if e.header == header]
        section = None
        for e in index:
            if e.section != section:
                section = e.section
                if section:
                    out += ["### %s" % section, ""]
            out += ["#### %s" % ", ".join("`%s`" % n for n in e.names), "", "```c"]
            out += [d for _, d in e.declarations]
            out += ["```", ""]
            if e.cxx_only:
                out += ["C++ only.", ""]
            for p in paragraphs(e.description()):
                out += [p, ""]
            if e.example():
                out += ["Example:", "", "```c"] + e.example() + ["```", ""]
    return "\n".join(out).rstrip() + "\n"


# What the examples may use without declaring it: the program's own variables and functions
# that an example stands in the middle of (a window number, the point and score of a game, the
# picture and DIB of the dibutil examples).
EXAMPLE_PREAMBLE = """\
#include <conio.h>
#include <dibutil.h>
#include <dos.h>
#include <graphics.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static int second, x, y, hit, key, score, lives, driver, mode;
static void* saved;
static HDIB dib;
static HBITMAP picture;
static HPALETTE p;
static HDIBFILE file;
static BITMAPINFOHEADER header;
static void step(void) {}
static void draw_frame(void) {}
static void draw_scene(void) {}
static void on_click(int x, int y) { (void)x, (void)y; }
"""


def examples_source(entries, cxx):
    out = ["/* Made by scripts/gen_reference.py --examples: every example of the reference, each in",
           "   a function of its own, compiled to show that it compiles as documented. */",
           EXAMPLE_PREAMBLE]
    names = []
    for n, e in enumerate(entries):
        if e.cxx_only and not cxx:
            continue
        name = "example_%d_%s" % (n, e.names[0])
        names.append(name)
        out.append("/* %s: %s */" % (e.header, ", ".join(e.names)))
        out.append("static int %s(void) {" % name)
        out += ["  " + line for line in e.example()]
        out += ["  return 0;", "}", ""]
    out.append("int reference_examples(void);")
    out.append("int reference_examples(void) {")
    out.append("  return " + " +\n         ".join("%s()" % n for n in names) + ";")
    out.append("}")
    return "\n".join(out) + "\n"


def project_version():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    return re.search(r"project\(\w+ VERSION ([0-9.]+)", text).group(1)


VERSION = project_version()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--examples", metavar="DIR")
    args = parser.parse_args()
    entries = []
    for header, _ in HEADERS:
        entries += parse(header)
    if args.examples:
        os.makedirs(args.examples, exist_ok=True)
        for cxx, name in ((False, "examples.c"), (True, "examples.cpp")):
            text = examples_source(entries, cxx)
            path = os.path.join(args.examples, name)
            # Rewritten only when changed, so that the build compiles it again only then.
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
        return 0
    problems = []
    for e in entries:
        if not e.description():
            problems.append(
                "%s: %s has no comment: describe it in a comment right above its declaration,"
                " ending with an 'Example:' line" % (e.header, ", ".join(e.names)))
        elif not e.example():
            problems.append(
                "%s: %s has no example: end its comment with a line 'Example: <code>'"
                % (e.header, ", ".join(e.names)))
        else:
            summary = first_sentence(e.description())
            if summary.count("(") != summary.count(")") or summary.endswith("..."):
                problems.append(
                    "%s: the first sentence of %s's comment, its manual page's NAME line, is not"
                    " whole: %s" % (e.header, ", ".join(e.names), summary))
    files = {os.path.join("docs", "reference.md"): markdown(entries)}
    pages = {}
    for e in entries:
        for name in e.names:
            if name in pages:
                continue
            pages[name] = man_page(e, name, entries)
    pages["rastelle"] = overview_page(entries)
    for name, text in pages.items():
        files[os.path.join("docs", "man", "man3", name + ".3")] = text
    man_dir = os.path.join(ROOT, "docs", "man", "man3")
    if args.check:
        for rel, text in files.items():
            path = os.path.join(ROOT, rel)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                problems.append(
                    "%s is out of date: run python3 scripts/gen_reference.py and commit what it"
                    " writes" % rel)
        if os.path.isdir(man_dir):
            for f in os.listdir(man_dir):
                if os.path.join("docs", "man", "man3", f) not in files:
                    problems.append("docs/man/man3/%s documents no public call" % f)
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(man_dir, exist_ok=True)
    for f in os.listdir(man_dir):
        if os.path.join("docs", "man", "man3", f) not in files:
            os.remove(os.path.join(man_dir, f))
    for rel, text in files.items():
        with open(os.path.join(ROOT, rel), "w", encoding="utf-8") as out:
            out.write(text)
    for p in problems:
        print(p, file=sys.stderr)
    print("%d calls, %d manual pages" % (sum(len(e.names) for e in entries), len(pages)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
