#!/usr/bin/env python3
"""Every text of the window has a translation in each shipped catalogue.

check_translations.py LUPDATE WORK_DIR --ts CATALOGUE... --sources SOURCE...
                      [--known TRANSLATION_CPP --engine ENGINE_SOURCE...]

Each catalogue (translations/quillmere_<lang>.ts) is read as it is: no message
unfinished, vanished or obsolete, every translation non-empty, as many plural
forms as the language has, the same placeholders (%1..%9, %n) as the English
text and one mnemonic where the English text has one. Then lupdate brings a
copy of it up to date with the sources in WORK_DIR: a text the sources have
and the catalogue lacks comes out unfinished, one the catalogue has and the
sources no longer do comes out vanished; both fail, named.

With --known and --engine, every activity line format the engine posts
(PostActivity) must be one of the English texts the window knows, so that no
new line stays English unnoticed.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# Plural forms per language, as Qt's own rules count them.
PLURAL_FORMS = {"de": 2, "zh_CN": 1}
PLACEHOLDER = re.compile(r"%(?:[1-9]|n)")


def messages(path):
    root = ET.parse(path).getroot()
    for context in root.findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            yield name, message


def mnemonics(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def check_catalogue(path):
    problems = []
    language = ET.parse(path).getroot().get("language")
    forms = PLURAL_FORMS.get(language)
    if forms is None:
        problems.append(f"{path}: language {language!r} has no plural rule in this check")
        forms = 1
    count = 0
    for context, message in messages(path):
        count += 1
        source = message.findtext("source") or ""
        where = f"{os.path.basename(path)}: {context}: {source!r}"
        translation = message.find("translation")
        if translation is None:
            problems.append(f"{where}: no translation")
            continue
        kind = translation.get("type")
        if kind:
            problems.append(f"{where}: {kind}")
            continue
        if message.get("numerus") == "yes":
            texts = [f.text or "" for f in translation.findall("numerusform")]
            if len(texts) != forms:
                problems.append(f"{where}: {len(texts)} plural forms, {language} has {forms}")
        else:
            texts = [translation.text or ""]
        wanted = set(PLACEHOLDER.findall(source))
        for text in texts:
            if not text.strip():
                problems.append(f"{where}: empty translation")
                continue
            have = set(PLACEHOLDER.findall(text))
            if have != wanted:
                problems.append(f"{where}: placeholders {sorted(have)} where the English has "
                                f"{sorted(wanted)}")
            if mnemonics(source) and mnemonics(text) != 1:
                problems.append(f"{where}: {text!r} needs one mnemonic (&)")
    if count == 0:
        problems.append(f"{path}: no message at all")
    return problems


def check_current(lupdate, work, path, sources):
    copy = os.path.join(work, os.path.basename(path))
    shutil.copyfile(path, copy)
    run = subprocess.run([lupdate, "-silent", "-locations", "none", *sources, "-ts", copy],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return [f"lupdate failed ({run.returncode}): {run.stderr.strip()}"]
    problems = []
    for context, message in messages(copy):
        kind = (message.find("translation").get("type") or "")
        source = message.findtext("source")
        if kind == "unfinished":
            problems.append(f"{os.path.basename(path)}: {context}: {source!r} is in the sources "
                            "but has no translation (run the target update_translations, then "
                            "translate it)")
        elif kind in ("vanished", "obsolete"):
            problems.append(f"{os.path.basename(path)}: {context}: {source!r} is no longer in "
                            "the sources (run the target update_translations)")
    return problems


# A C string literal, possibly split over several pieces.
LITERAL = r'((?:"(?:[^"\\]|\\.)*"\s*)+)'
# Formats whose %s the engine fills with a word of its own, as the window
# knows each of them.
EXPANDED = {"...Finished. Found %d %s": ["...Finished. Found %d device",
                                         "...Finished. Found %d devices"]}


def literal(pieces):
    text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', pieces))
    return text.encode().decode("unicode_escape").encode("latin-1").decode("utf-8")


def check_engine_formats(known_path, engine_sources):
    with open(known_path, encoding="utf-8") as f:
        known = {literal(m) for m in re.findall(r"\{\s*" + LITERAL + r",\s*QT_TRANSLATE", f.read())}
    problems = []
    for path in engine_sources:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in re.finditer(r"PostActivity\(\s*[\w.>\-*]+,\s*" + LITERAL, text):
            line = literal(m.group(1)).rstrip("\n")
            if all(form in known for form in EXPANDED.get(line, [line])):
                continue
            problems.append(f"{os.path.basename(path)}: activity line {line!r} is not among the "
                            f"texts {os.path.basename(known_path)} translates")
    return problems


def main(argv):
    if len(argv) < 6 or "--ts" not in argv or "--sources" not in argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    lupdate, work = argv[1], argv[2]
    lists = {}
    current = None
    for arg in argv[3:]:
        if arg in ("--ts", "--sources", "--known", "--engine"):
            current = lists.setdefault(arg, [])
        elif current is not None:
            current.append(arg)
    catalogues, sources = lists.get("--ts", []), lists.get("--sources", [])
    if not catalogues or not sources:
        print("no catalogue or no source given", file=sys.stderr)
        return 2
    os.makedirs(work, exist_ok=True)
    problems = []
    for path in catalogues:
        problems += check_catalogue(path)
        problems += check_current(lupdate, work, path, sources)
    if lists.get("--known"):
        problems += check_engine_formats(lists["--known"][0], lists.get("--engine", []))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problems in {len(catalogues)} catalogues")
        return 1
    print(f"{len(catalogues)} catalogues complete and current")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
