#!/usr/bin/env python3
"""Prints X-macro lines with the C signatures of GL commands, taken from the Khronos
registry (gl.xml, Debian package khronos-api), for the names given one per line on
standard input:  MACRO(return type, name, (parameters), (arguments))

Used to write the declarative entry-point lists, e.g.
  grep -o 'gl[A-Za-z0-9_]*' names.txt | gen_gl_signatures.py HOST_GL > host_functions.inc
"""
import sys
import xml.etree.ElementTree as ET

macro = sys.argv[1] if len(sys.argv) > 1 else "GL_FUNCTION"
registry = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/khronos-api/gl.xml"
commands = {}
for command in ET.parse(registry).getroot().find("commands").findall("command"):
    proto = command.find("proto")
    name = proto.find("name").text
    result = "".join(proto.itertext())[: -len(name)].strip()
    params = ["".join(p.itertext()).strip() for p in command.findall("param")]
    args = [p.find("name").text for p in command.findall("param")]
    commands[name] = (result, params, args)

missing = []
for name in (line.strip() for line in sys.stdin):
    if not name:
        continue
    if name not in commands:
        missing.append(name)
        continue
    result, params, args = commands[name]
    print(f"{macro}({result}, {name}, ({', '.join(params) or 'void'}), ({', '.join(args)}))")
if missing:
    sys.exit("unknown commands: " + " ".join(missing))
