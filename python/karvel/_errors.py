"""The library's errors as exceptions: one class per kind, all DrawingError."""

import os


class DrawingError(Exception):
    """A drawing could not be opened, or a walk of it stopped early.

    kind: the library's kind ("not found", "truncated", "damaged", ...);
    message: the cause with its values; path: the file as given (None for
    bytes); offset: where in the file (None when no place applies);
    section: the part of the drawing ("header", "entities", ...);
    version_text: the version text met, where it matters ("AC1012");
    output: for a writer whose walk stopped, the text written before.
    """

    kind = "damaged"

    def __init__(self, message, path=None, offset=None, section="file", version_text="", output=None):
        self.message = message
        self.path = path
        self.offset = offset
        self.section = section
        self.version_text = version_text
        self.output = output
        where = "" if offset is None else " at 0x%X" % offset
        name = path if path else "<bytes>"
        super().__init__("%s: %s%s: %s" % (name, section, where, message))


class NotFoundError(DrawingError, FileNotFoundError):
    kind = "not found"


class PermissionDeniedError(DrawingError, PermissionError):
    kind = "permission denied"


class IsAFolderError(DrawingError, IsADirectoryError):
    kind = "is a folder"


class NotAFileError(DrawingError, OSError):
    """A device or another kind of file that cannot be read as a drawing."""

    kind = "not a file"


class ReadFailedError(DrawingError, OSError):
    """The system reported an input error."""

    kind = "read failed"


class OutOfMemoryError(DrawingError, MemoryError):
    kind = "out of memory"


class NotADrawingError(DrawingError):
    """The first bytes are no version text of these drawings."""

    kind = "not a drawing"


class UnknownVersionError(DrawingError):
    """A version text of an older or newer drawing (see .version_text)."""

    kind = "unknown version"


class TruncatedError(DrawingError):
    """The file ends inside the header or a section."""

    kind = "truncated"


class DamagedError(DrawingError):
    """A walk cannot go on (a cycle of jumps, records past the file)."""

    kind = "damaged"


ERRORS = {cls.kind: cls for cls in (
    NotFoundError, PermissionDeniedError, IsAFolderError, NotAFileError, ReadFailedError,
    OutOfMemoryError, NotADrawingError, UnknownVersionError, TruncatedError, DamagedError)}


def from_library(kind, message, path, offset, section, version_text, output):
    """The exception of one of the library's errors (called by the extension)."""
    cls = ERRORS.get(kind, DrawingError)
    return cls(message, os.fsdecode(path) if path else None, offset, section, version_text, output)
