#!/usr/bin/env python3
"""Holds the schema's header to the library's table of header settings:
the same settings in the same order (beside the members the JSON writer
adds: the level, the directory, the current linetype, layer and style by
name, each angle's radians), each of the schema's type for its kind, and
each first version the one its description gives.

usage: check_header_settings.py LIST_PROGRAM SCHEMA"""
import json
import re
import subprocess
import sys

# The schema's type of each kind of setting.
KIND_TYPES = {
    "point3": {"#/$defs/point3"}, "point2": {"#/$defs/point2"}, "real": {"#/$defs/length", "#/$defs/number"},
    "angle": {"#/$defs/angle"}, "integer": {"integer"}, "text": {"string"}, "date": {"#/$defs/datetime"},
    "timer": {"#/$defs/number"}, "handle": {"string"},
}
# Members of the JSON header that are not settings of the table.
WRITER_MEMBERS = {"level", "sections", "table_directory", "celtype", "clayer", "textstyle"}


def main():
    listing, schema_path = sys.argv[1:]
    settings = [line.split() for line in subprocess.run([listing], check=True, capture_output=True,
                                                        text=True).stdout.splitlines()]
    header = json.load(open(schema_path))["$defs"]["header"]
    properties = header["properties"]
    angles = {name for name, kind, *_ in settings if kind == "angle"}
    schema_settings = [name for name in properties
                       if name not in WRITER_MEMBERS and not (name.endswith("_rad") and name[:-4] in angles)]
    failures = []
    names = list(properties)
    for name in sorted(angles & set(names)):
        if name + "_rad" not in properties or names.index(name + "_rad") != names.index(name) + 1:
            failures.append(f"{name}: its radians, {name}_rad, do not follow it")
    table_names = [s[0] for s in settings]
    if schema_settings != table_names:
        failures.append("the schema's header settings are not the table's: only in the schema %s, only in the "
                        "table %s, or in another order"
                        % (sorted(set(schema_settings) - set(table_names)),
                           sorted(set(table_names) - set(schema_settings))))
    if set(header["required"]) != set(properties):
        failures.append("the schema's header does not require every member it names")
    for name, kind, since, dxf, _group, _dimstyle in settings:
        p = properties.get(name)
        if p is None:
            continue
        type_ = p.get("$ref") or p.get("type")
        if type_ not in KIND_TYPES[kind]:
            failures.append(f"{name}: a {kind} in the table, {type_} in the schema")
        # The first version as the description gives it: "AC1006 and later"
        # or "; AC1009" for the last version alone; none for every version.
        text = p.get("description", "")
        given = re.search(r"(AC10\d\d) and later", text) or re.search(r"; (AC1009)\b", text)
        if since == "AC1002" and given:
            failures.append(f"{name}: every version in the table, {given.group(1)} on in the schema")
        if since != "AC1002" and (not given or given.group(1) != since):
            failures.append(f"{name}: {since} on in the table, {given.group(1) if given else 'every version'} "
                            f"in the schema")
        # An index's variable is the name's, which the member beside it gives.
        named = properties.get(name.removesuffix("_index"), {}).get("description", "")
        if dxf != "-" and dxf not in text + named:
            failures.append(f"{name}: the schema does not name its DXF variable {dxf}")
    for failure in failures:
        print("check_header_settings:", failure, file=sys.stderr)
    print(f"check_header_settings: {len(settings)} settings, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
