"""Writes the type stubs of the extension's entity classes (_karvel.pyi)
from the classes themselves: each attribute's docstring is its type, so
the stubs follow the field tables of entity_fields.cpp.
Usage: make_stubs.py PACKAGE_FOLDER (the folder that holds _karvel)."""

import importlib.util
import inspect
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
so = next(folder.glob("_karvel*.so"))
loader_entry = importlib.util.spec_from_file_location("_karvel", so)
module = importlib.util.module_from_spec(loader_entry)
loader_entry.loader.exec_module(module)

lines = ["# Made by make_stubs.py from the extension; not edited by hand.",
         "from typing import Any, Iterator, Optional", ""]


def attributes(cls):
    return [(name, value.__doc__.strip().splitlines()[-1]) for name, value in vars(cls).items()
            if isinstance(value, property)]


lines.append("class Entity:")
for name, kind in attributes(module.Entity):
    lines.append("    @property\n    def %s(self) -> %s: ..." % (name, kind))
lines.append("")
for name, cls in sorted(vars(module).items()):
    if inspect.isclass(cls) and cls is not module.Entity and issubclass(cls, module.Entity):
        lines.append("class %s(Entity):" % name)
        for attribute, kind in attributes(cls):
            lines.append("    @property\n    def %s(self) -> %s: ..." % (attribute, kind))
        lines.append("    def as_dict(self) -> dict[str, Any]: ...")
        lines.append("")
lines += ["class Walk(Iterator[Entity]):", "    def __next__(self) -> Entity: ...",
          "    def next_batch(self) -> list[Entity]: ...", ""]
(folder / "_karvel.pyi").write_text("\n".join(lines))
