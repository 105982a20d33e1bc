# Type stubs of the karvel package, for editors and type checkers.
import os
from typing import Any, Iterator, Literal, Optional, Union

from ._karvel import Entity as Entity
from ._records import Record as Record, Warning as Warning

__version__: str
library_version: str

Source = Union[str, os.PathLike[str], bytes, bytearray, memoryview]
Format = Literal["json", "jsonl", "dxf", "svg", "html"]

def open(source: Source, codepage: Optional[str] = ...) -> Drawing: ...
def check(source: Source) -> dict[str, Any]: ...
def check_line(source: Source) -> str: ...

class Block(Record):
    name: str
    flags: int
    purged: bool
    offset: int
    definition_offset: int
    base_point: tuple[float, float, float]
    xref_path: str
    anonymous: bool
    def entities(self, flat: bool = ...) -> Iterator[Entity]: ...

class Drawing:
    path: Optional[str]
    file: str
    version: str
    release: str
    codepage: str
    file_size: int
    header: Record
    tables: Record
    layers: list[Record]
    linetypes: list[Record]
    styles: list[Record]
    views: list[Record]
    ucs: list[Record]
    viewports: list[Record]
    vports: list[Record]
    appids: tuple[str, ...]
    blocks: list[Block]
    warnings: list[Warning]
    warning_count: int
    def entities(self, flat: bool = ...) -> Iterator[Entity]: ...
    def to_json(self, lines: bool = ...) -> str: ...
    def to_dxf(self, path: Union[str, os.PathLike[str], None] = ...) -> Optional[str]: ...
    def to_svg(self, path: Union[str, os.PathLike[str], None] = ...) -> Optional[str]: ...
    def to_html(self, path: Union[str, os.PathLike[str], None] = ...) -> Optional[str]: ...
    def export(self, format: Format, path: Union[str, os.PathLike[str], None] = ...) -> Optional[str]: ...
    def check(self) -> dict[str, Any]: ...

class DrawingError(Exception):
    kind: str
    message: str
    path: Optional[str]
    offset: Optional[int]
    section: str
    version_text: str
    output: Optional[str]

class NotFoundError(DrawingError, FileNotFoundError): ...
class PermissionDeniedError(DrawingError, PermissionError): ...
class IsAFolderError(DrawingError, IsADirectoryError): ...
class NotAFileError(DrawingError, OSError): ...
class ReadFailedError(DrawingError, OSError): ...
class OutOfMemoryError(DrawingError, MemoryError): ...
class NotADrawingError(DrawingError): ...
class UnknownVersionError(DrawingError): ...
class TruncatedError(DrawingError): ...
class DamagedError(DrawingError): ...
