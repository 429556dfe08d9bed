#!/usr/bin/env python3
"""Checks the relative links of the tree's Markdown pages: every link and
picture that is not a web address must name a file of the tree, and a
#fragment must name a heading of the page it points to (as GitHub makes
anchors of headings). Prints each broken link; exits 1 if there is one.

    tools/check-doc-links.py [PAGE.md]...   (default: every Markdown file git knows)
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def without_fences(text):
    """The page with its fenced blocks blanked out, lines kept."""
    return re.sub(r"^```.*?^```", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S | re.M)


def without_code(text):
    """The page with fenced blocks and code spans blanked out, lines kept."""
    return re.sub(r"`[^`\n]*`", "``", without_fences(text))


def anchors(page):
    """GitHub's anchors of a page's headings: lower case, punctuation dropped,
    spaces made hyphens, repeats numbered."""
    seen = {}
    result = set()
    for line in without_fences(page.read_text(encoding="utf-8")).splitlines():
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def main(pages):
    if not pages:
        listed = subprocess.run(["git", "ls-files", "*.md"], cwd=ROOT, capture_output=True, text=True, check=True)
        pages = [ROOT / name for name in listed.stdout.split()]
    broken = 0
    for page in map(Path, pages):
        for number, line in enumerate(without_code(page.read_text(encoding="utf-8")).splitlines(), 1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # https:, mailto: ...
                    continue
                path, _, fragment = target.partition("#")
                goal = (page.parent / path).resolve() if path else page.resolve()
                problem = None
                if not goal.exists():
                    problem = "no such file"
                elif fragment and goal.suffix == ".md" and fragment not in anchors(goal):
                    problem = f"no heading #{fragment} in {goal.relative_to(ROOT)}"
                if problem:
                    print(f"{page.relative_to(ROOT) if page.is_absolute() else page}:{number}: {target}: {problem}")
                    broken += 1
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
