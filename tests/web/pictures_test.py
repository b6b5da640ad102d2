#!/usr/bin/env python3
"""The pictures in the program's memory, checked in the browser.

Usage: pictures_test.py CHECKS_DIR

CHECKS_DIR holds the page of tests/web/pictures_check.cpp, built by
tests/web/run.sh. The page runs its checks once and says each failure and its
verdict on the console; this reads them, with anything else the console got.
"""
import sys
import tempfile

import browser_test as bt
from browser_test import serve, check


def main():
    checks = sys.argv[1]
    work = tempfile.mkdtemp(prefix="pellorix-pictures-")
    server = browser = None
    try:
        server = serve(checks)
        browser, port = bt.start_chromium(work)
        tools = bt.first_page(port)
        tools.call("Runtime.enable")
        tools.call("Log.enable")
        tools.call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/index.html")

        def said(event):
            if event.get("method") != "Runtime.consoleAPICalled":
                return None
            return " ".join(str(a.get("value", "")) for a in event["params"].get("args", []))

        lines = []
        while True:
            event = tools.wait_event(lambda e: (said(e) or "").startswith("pictures: "), 60)
            if event is None:
                break
            lines.append(said(event))
            if lines[-1] in ("pictures: passed", "pictures: failed"):
                break
        for line in lines[:-1]:
            print("  " + line)
        check(lines and lines[-1] == "pictures: passed",
              "a freed picture leaves nothing of it kept by the blits and the colour keys"
              + ("" if lines else " (the page said nothing in 60 s)"))
        problems = bt.console_problems(tools)
        check(not problems, "the console got nothing else" + "".join("\n  " + p for p in problems))
    finally:
        bt.stop(browser, server, work)
    return bt.verdict("pictures")


if __name__ == "__main__":
    sys.exit(main())
