"""Header, table records and warnings as light read-only objects."""


class Record:
    """Attributes named as the members of karvel-export's JSON object it
    was made from; lists of numbers (points) are tuples."""

    __slots__ = ("_values",)

    def __init__(self, values):
        object.__setattr__(self, "_values", {k: _value(v) for k, v in values.items()})

    def __getattr__(self, name):
        try:
            return self._values[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name, value):
        raise AttributeError("read-only")

    def __getitem__(self, name):
        return self._values[name]

    def __contains__(self, name):
        return name in self._values

    def __dir__(self):
        return list(self._values)

    def __eq__(self, other):
        return isinstance(other, Record) and self._values == other._values

    def __repr__(self):
        name = self._values.get("name")
        return "<Record %r>" % name if name is not None else "<Record of %d fields>" % len(self._values)

    def as_dict(self):
        """The members as a dict (nested records as dicts, points as tuples)."""
        return {k: _plain(v) for k, v in self._values.items()}


def _value(v):
    if isinstance(v, dict):
        return Record(v)
    if isinstance(v, list):
        if all(isinstance(x, (int, float)) or x is None for x in v):
            return tuple(v)
        return [_value(x) for x in v]
    return v


def _plain(v):
    if isinstance(v, Record):
        return v.as_dict()
    if isinstance(v, list):
        return [_plain(x) for x in v]
    return v


class Warning(Record):
    """Damage met and worked around: severity ("warning" or "error"),
    section, offset (None when no place applies) and message, as the JSON
    export's diagnostics."""

    __slots__ = ()

    def __repr__(self):
        return "<Warning %s %s: %s>" % (self.section, self.offset, self.message)
