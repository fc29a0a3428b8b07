#!/usr/bin/env python3
"""Checks the firewall files: a well-formed firewalld service that opens UDP
port 30719 and no other, with its short name and description, and a ufw
application profile [quillmere] with its title, description and that port.

    tests/package/check_firewall_files.py SERVICE.xml UFW_PROFILE
"""
import configparser
import sys
import xml.etree.ElementTree as ElementTree


def check_service(path):
    root = ElementTree.parse(path).getroot()  # raises on XML that is not well formed
    problems = []
    if root.tag != "service":
        problems.append(f"root element <{root.tag}>, not <service>")
    for child in ("short", "description"):
        if not (root.findtext(child) or "").strip():
            problems.append(f"no <{child}>")
    ports = [(p.get("protocol"), p.get("port")) for p in root.findall("port")]
    if ports != [("udp", "30719")]:
        problems.append(f"ports {ports}, not udp 30719 alone")
    return problems


def check_profile(path):
    profile = configparser.RawConfigParser()
    if not profile.read(path):
        return ["cannot be read"]
    if profile.sections() != ["quillmere"]:
        return [f"sections {profile.sections()}, not [quillmere]"]
    section = profile["quillmere"]
    problems = [f"no {key}" for key in ("title", "description") if not section.get(key, "").strip()]
    if section.get("ports") != "30719/udp":
        problems.append(f"ports={section.get('ports')}, not 30719/udp")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    failed = False
    for path, check in ((sys.argv[1], check_service), (sys.argv[2], check_profile)):
        try:
            problems = check(path)
        except (OSError, ElementTree.ParseError, configparser.Error) as error:
            problems = [str(error)]
        for problem in problems:
            print(f"{path}: {problem}")
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
