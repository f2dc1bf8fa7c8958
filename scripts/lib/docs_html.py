#!/usr/bin/python3
"""Turns the release's Markdown pages into HTML pages that a browser opens from a folder.

    docs_html.py --out DIR --product TEXT SOURCE.md=PAGE.html...

Every PAGE is a path inside DIR (docs/rivelle.html). The pages are read as CommonMark with
tables and strike-through, and every heading gets the identifier a repository browser gives
it, so that the links between the pages keep working once they are HTML. A link to another of
the SOURCE files becomes a link to its PAGE; a link to any other Markdown file is an error, as
the release would not hold it. Other links and pictures are left as written: the release keeps
the pages' folders, and the release check follows every link in a browser.

DIR is made anew, so a page that is gone from the sources is gone from the release too.
"""

import argparse
import html
import os
import posixpath
import shutil
import sys
import urllib.parse

try:
    from markdown_it import MarkdownIt
    from mdit_py_plugins.anchors import anchors_plugin
except ImportError as missing:
    sys.exit(f"docs_html: {missing}: install python3-markdown-it and python3-mdit-py-plugins")

STYLE = """
body { margin: 0; font: 16px/1.5 "Segoe UI", system-ui, sans-serif; color: #1f2328; }
nav { padding: 0.6em 1.5em; background: #f0f3f6; border-bottom: 1px solid #d0d7de; }
nav a { margin-right: 1.2em; }
nav span { margin-right: 1.2em; color: #59636e; }
main { max-width: 62em; padding: 0.5em 1.5em 3em; }
a { color: #0a5cc2; }
code, pre { font: 14px/1.45 Consolas, "Liberation Mono", monospace; background: #f3f4f6; }
code { padding: 0.1em 0.3em; border-radius: 3px; }
pre { padding: 0.8em 1em; overflow-x: auto; border-radius: 4px; }
pre code { padding: 0; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #d0d7de; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
th { background: #f6f8fa; }
img { max-width: 100%; }
h1, h2, h3 { line-height: 1.25; }
h2 { border-bottom: 1px solid #d8dee4; padding-bottom: 0.2em; margin-top: 1.6em; }
"""


def markdown():
    md = MarkdownIt("commonmark").enable(["table", "strikethrough"])
    anchors_plugin(md, min_level=1, max_level=6)
    return md


def split_link(href):
    """The path and the fragment (with its '#') of a relative link; None for any other link."""
    parts = urllib.parse.urlsplit(href)
    if parts.scheme or parts.netloc or href.startswith("/") or not parts.path:
        return None
    return urllib.parse.unquote(parts.path), ("#" + parts.fragment if parts.fragment else "")


class Release:
    def __init__(self, pages):
        # Absolute source path -> page path inside the output folder.
        self.pages = {os.path.abspath(source): page for source, page in pages}

    def rewrite(self, href, source, page, where):
        link = split_link(href)
        if link is None:
            return href
        path, fragment = link
        target = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(source)), path))
        if target in self.pages:
            relative = posixpath.relpath(self.pages[target], posixpath.dirname(page))
            return urllib.parse.quote(relative) + fragment
        if target.lower().endswith(".md"):
            raise SystemExit(f"{where}: links to {path}, which is not a page of the release")
        return href

    def render(self, md, source, page, pages_in_order, product):
        with open(source, encoding="utf-8") as file:
            text = file.read()
        tokens = md.parse(text)
        title = None
        for index, token in enumerate(tokens):
            if token.type == "heading_open" and token.tag == "h1" and title is None:
                title = tokens[index + 1].content
            for child in token.children or []:
                if child.type == "link_open":
                    where = f"{source}:{(token.map[0] + 1) if token.map else 0}"
                    href = self.rewrite(child.attrGet("href"), source, page, where)
                    child.attrSet("href", href)
        if title is None:
            raise SystemExit(f"{source}: the page has no title (a first-level heading)")
        body = md.renderer.render(tokens, md.options, {})
        nav = []
        for other in pages_in_order:
            label = html.escape(posixpath.splitext(posixpath.basename(other))[0])
            if other == page:
                nav.append(f"<span>{label}</span>")
            else:
                href = urllib.parse.quote(posixpath.relpath(other, posixpath.dirname(page)))
                nav.append(f'<a href="{href}">{label}</a>')
        return (
            "<!DOCTYPE html>\n"
            '<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{html.escape(title)} ({html.escape(product)})</title>\n"
            f"<style>{STYLE}</style>\n</head>\n<body>\n"
            f"<nav>{' '.join(nav)}</nav>\n<main>\n{body}</main>\n</body>\n</html>\n"
        )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the folder the pages are written into")
    parser.add_argument("--product", required=True, help="product and version, for the titles")
    parser.add_argument("pages", nargs="+", metavar="SOURCE.md=PAGE.html")
    arguments = parser.parse_args()

    pages = []
    for pair in arguments.pages:
        source, separator, page = pair.partition("=")
        if not separator or not page.endswith(".html") or posixpath.isabs(page) or ".." in page:
            parser.error(f"{pair}: expected SOURCE.md=PAGE.html with PAGE inside the folder")
        pages.append((source, page))
    release = Release(pages)
    md = markdown()
    rendered = {
        page: release.render(md, source, page, [p for _, p in pages], arguments.product)
        for source, page in pages
    }

    out = os.path.abspath(arguments.out)
    if out in ("/", os.path.expanduser("~")) or not arguments.out:
        parser.error(f"refusing to make {out!r} anew")
    shutil.rmtree(out, ignore_errors=True)
    for page, text in rendered.items():
        path = os.path.join(out, page)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as file:
            file.write(text)
    print(f"docs_html: {len(rendered)} pages in {out}")


if __name__ == "__main__":
    sys.exit(main())
