#!/usr/bin/python3
"""Opens every HTML page of an unpacked release in headless Chromium, as an author would open
them from the folder, and fails unless every page loads, every picture shows and every link
resolves.

    browser_check.py FOLDER [--screenshot PAGE=FILE.png]

Each page is opened from its file: URL. A page fails when the browser shows an error page in
its place, when it has no title or logs an error (a file it could not load), when a picture
did not load, has no pixels or is not drawn, or when a link leaves the folder, names a file
that is not there, or names a place (#fragment) that its page does not have. Links to other
places than files are refused: the pages are read where no network may be.

--screenshot keeps a picture of the whole of PAGE (a path inside FOLDER), as the browser drew it.

Chromium and ChromeDriver are found on PATH (Debian's chromium and chromium-driver) unless
CHROMIUM and CHROMEDRIVER name them. ChromeDriver listens on a port the system picks, and the
browser gets a profile of its own, so that runs side by side on one machine never meet.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
except ImportError as missing:
    sys.exit(f"browser check: {missing}: install Debian's python3-selenium")

# What the page shows, read in the page itself once it has loaded.
PAGE_FACTS = """
const box = (element) => { const r = element.getBoundingClientRect(); return [r.width, r.height]; };
return {
  url: document.URL,
  title: document.title,
  headings: document.querySelectorAll('h1').length,
  ids: Array.from(document.querySelectorAll('[id]'), (e) => e.id),
  images: Array.from(document.images, (image) => ({
    src: image.currentSrc || image.src,
    written: image.getAttribute('src'),
    complete: image.complete,
    width: image.naturalWidth,
    height: image.naturalHeight,
    drawn: box(image),
  })),
  links: Array.from(document.querySelectorAll('a[href]'), (link) => ({
    href: link.href,
    written: link.getAttribute('href'),
  })),
};
"""

PAGE_HEIGHT_LIMIT = 20000


def find_program(variable, name):
    program = os.environ.get(variable) or shutil.which(name)
    if not program:
        sys.exit(f"browser check: no {name} on PATH (Debian's package {name}), nor {variable}")
    return program


def start_driver(driver_program, profile):
    """Starts ChromeDriver on a port the system picks and returns the process and its port."""
    environment = dict(os.environ, HOME=str(profile / "home"))
    (profile / "home").mkdir()
    process = subprocess.Popen(
        [driver_program, "--port=0", f"--log-path={profile / 'chromedriver.log'}"],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        stdin=subprocess.DEVNULL,
        env=environment,
        text=True,
    )
    # A driver that says nothing for half a minute is ended, which ends the reading below.
    watchdog = threading.Timer(30, process.kill)
    watchdog.start()
    output = []
    for line in process.stdout:
        output.append(line)
        match = re.search(r"started successfully on port (\d+)", line)
        if match:
            watchdog.cancel()
            # The rest of its output is read and dropped: a full pipe would stop the driver.
            threading.Thread(target=lambda: process.stdout.read(), daemon=True).start()
            return process, int(match.group(1))
    watchdog.cancel()
    process.kill()
    sys.exit("browser check: ChromeDriver did not start:\n" + "".join(output))


def browser_options(chromium, profile):
    options = Options()
    options.binary_location = chromium
    for argument in (
        "--headless=new",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--window-size=1100,900",
        f"--user-data-dir={profile / 'browser'}",
        f"--disk-cache-dir={profile / 'cache'}",
    ):
        options.add_argument(argument)
    # Chromium refuses to start as root inside its sandbox; authors never run it as root.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


def file_path(url):
    """The local path of a file: URL, or None for any other URL."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != "file":
        return None
    return pathlib.Path(urllib.parse.unquote(parts.path))


def inside(path, folder):
    try:
        path.resolve().relative_to(folder)
        return True
    except ValueError:
        return False


def check_page(driver, folder, page, problems):
    """Opens one page; returns the facts the link check needs after every page was seen."""
    name = page.relative_to(folder).as_posix()
    url = page.as_uri()
    driver.get(url)
    facts = driver.execute_script(PAGE_FACTS)
    if facts["url"] != url:
        problems.append(f"{name}: the browser showed {facts['url']} in its place")
        return facts
    if not facts["title"].strip() or facts["headings"] == 0:
        problems.append(f"{name}: the page has no title or no heading")
    for entry in driver.get_log("browser"):
        if entry.get("level") == "SEVERE":
            problems.append(f"{name}: the browser logged: {entry.get('message')}")
    for image in facts["images"]:
        where = f"{name}: picture {image['written']}"
        path = file_path(image["src"])
        if path is None or not inside(path, folder):
            problems.append(f"{where} is not a file of the release")
        elif not image["complete"] or image["width"] == 0 or image["height"] == 0:
            problems.append(f"{where} did not load")
        elif image["drawn"][0] < 1 or image["drawn"][1] < 1:
            problems.append(f"{where} is not drawn")
    return facts


def check_links(pages, folder, problems):
    ids = {file_path(facts["url"]).resolve(): set(facts["ids"]) for facts in pages.values()}
    count = 0
    for page, facts in pages.items():
        name = page.relative_to(folder).as_posix()
        for link in facts["links"]:
            count += 1
            where = f"{name}: link {link['written']}"
            path = file_path(link["href"])
            if path is None:
                problems.append(f"{where} leaves the release")
                continue
            if not inside(path, folder):
                problems.append(f"{where} leads out of the release's folder")
                continue
            if not path.exists():
                problems.append(f"{where} names a file that is not there")
                continue
            fragment = urllib.parse.unquote(urllib.parse.urlsplit(link["href"]).fragment)
            if fragment:
                target = path.resolve()
                if target not in ids:
                    problems.append(f"{where} names a place in a file that is no page")
                elif fragment not in ids[target]:
                    problems.append(f"{where}: its page has no place #{fragment}")
    return count


def screenshot(driver, page, out):
    driver.get(page.as_uri())
    height = driver.execute_script("return document.documentElement.scrollHeight")
    width = driver.get_window_size()["width"]
    driver.set_window_size(width, min(max(int(height), 1), PAGE_HEIGHT_LIMIT))
    out.parent.mkdir(parents=True, exist_ok=True)
    if not driver.save_screenshot(str(out)):
        sys.exit(f"browser check: no screenshot of {page}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--screenshot", metavar="PAGE=FILE.png")
    arguments = parser.parse_args()
    folder = arguments.folder.resolve()
    pages = sorted(folder.rglob("*.html"))
    if not pages:
        sys.exit(f"browser check: no HTML page in {folder}")
    shot = None
    if arguments.screenshot:
        page, separator, out = arguments.screenshot.partition("=")
        if not separator or not (folder / page).is_file():
            parser.error(f"--screenshot {arguments.screenshot}: expected PAGE=FILE.png, PAGE in the folder")
        shot = (folder / page, pathlib.Path(out).resolve())

    chromium = find_program("CHROMIUM", "chromium")
    driver_program = find_program("CHROMEDRIVER", "chromedriver")
    problems = []
    with tempfile.TemporaryDirectory(prefix="browser-check.") as temporary:
        profile = pathlib.Path(temporary)
        process, port = start_driver(driver_program, profile)
        try:
            driver = webdriver.Remote(
                command_executor=f"http://127.0.0.1:{port}",
                options=browser_options(chromium, profile),
            )
            try:
                driver.set_page_load_timeout(30)
                version = driver.capabilities.get("browserVersion", "")
                seen = {page: check_page(driver, folder, page, problems) for page in pages}
                links = check_links(seen, folder, problems)
                if shot:
                    screenshot(driver, *shot)
            finally:
                driver.quit()
        finally:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
    if problems:
        print("\n".join(f"browser check: {problem}" for problem in problems), file=sys.stderr)
        sys.exit(f"browser check: {len(problems)} problems in {len(pages)} pages of {folder}")
    pictures = sum(len(facts["images"]) for facts in seen.values())
    print(
        f"browser check: {len(pages)} pages loaded, {pictures} pictures shown, {links} links"
        f" resolved in Chromium {version}"
        + (f"; screenshot {shot[1]}" if shot else "")
    )


if __name__ == "__main__":
    main()
