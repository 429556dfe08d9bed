"""Finds and loads the NIVRAFILL shared library and declares its exports."""

import ctypes
import ctypes.util
import os
from pathlib import Path

ENV_VARIABLE = "NIVRAFILL_LIBRARY"
BUNDLED_NAME = "libnivrafill.so.1"


class WorldPoint(ctypes.Structure):
    _fields_ = [("X", ctypes.c_double), ("Y", ctypes.c_double)]


def _candidates():
    """Where the library is looked for, in order."""
    explicit = os.environ.get(ENV_VARIABLE)
    if explicit:
        yield explicit
        return
    # Exactly the file the package ships: a build folder reused across
    # versions may still hold an older library under another name.
    bundled = Path(__file__).parent / BUNDLED_NAME
    if bundled.exists():
        yield str(bundled)
    system = ctypes.util.find_library("nivrafill")
    if system:
        yield system


def _load():
    tried = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            tried.append(f"{candidate}: {error}")
    raise OSError(
        "cannot load libnivrafill: set NIVRAFILL_LIBRARY to its path, install the package with the "
        "library bundled, or install it system-wide" + "".join(f"\n  tried {line}" for line in tried)
    )


_POINTS = ctypes.POINTER(WorldPoint)
_COUNTS = ctypes.POINTER(ctypes.c_int32)
_I32 = ctypes.c_int32
_F64 = ctypes.c_double
_CONTEXT = ctypes.c_void_p

# Export name -> (argument types, result type); tools/check-exports.sh --lists
# checks the names and argument sizes against fill/exports.txt.
_PROTOTYPES = {
    "Fill_InitBitmap": ([_I32, _I32, _I32, ctypes.c_void_p], None),
    "Fill_SetMatrix": ([_F64, _F64, _F64, _F64], None),
    "Fill_FillPolygon": ([_POINTS, _COUNTS, _I32], None),
    "Fill_Stroke": ([_POINTS, _COUNTS, _I32], None),
    "Fill_ThickStroke": ([_POINTS, _COUNTS, _I32], None),
    "Fill_PointInPolygon": ([_F64, _F64, _POINTS, _COUNTS, _I32], _I32),
    "Fill_SetColors": ([_I32, _I32], None),
    "Fill_SetPenColor": ([_I32], None),
    "Fill_SetXorFill": ([_I32], None),
    "Fill_SetTransparent": ([_I32], None),
    "Fill_RegisterPattern": ([_I32, ctypes.c_void_p, _I32, _I32], None),
    "Fill_SetPattern": ([_I32], None),
    "Fill_Dither": ([], None),
    "Nivra_CreateContext": ([], _CONTEXT),
    "Nivra_DestroyContext": ([_CONTEXT], None),
    "Nivra_InitBitmap": ([_CONTEXT, _I32, _I32, _I32, ctypes.c_void_p], None),
    "Nivra_SetMatrix": ([_CONTEXT, _F64, _F64, _F64, _F64], None),
    "Nivra_FillPolygon": ([_CONTEXT, _POINTS, _COUNTS, _I32], None),
    "Nivra_Stroke": ([_CONTEXT, _POINTS, _COUNTS, _I32], None),
    "Nivra_ThickStroke": ([_CONTEXT, _POINTS, _COUNTS, _I32], None),
    "Nivra_PointInPolygon": ([_CONTEXT, _F64, _F64, _POINTS, _COUNTS, _I32], _I32),
    "Nivra_SetColors": ([_CONTEXT, _I32, _I32], None),
    "Nivra_SetPenColor": ([_CONTEXT, _I32], None),
    "Nivra_SetXorFill": ([_CONTEXT, _I32], None),
    "Nivra_SetTransparent": ([_CONTEXT, _I32], None),
    "Nivra_RegisterPattern": ([_CONTEXT, _I32, ctypes.c_void_p, _I32, _I32], None),
    "Nivra_SetPattern": ([_CONTEXT, _I32], None),
    "Nivra_Dither": ([_CONTEXT], None),
    "Nivra_SetPixelRule": ([_CONTEXT, _I32], None),
    "Nivra_FillPolygonRuns": ([_CONTEXT, _POINTS, _COUNTS, _I32, ctypes.c_void_p, _I32], _I32),
}

library = _load()
for _name, (_arguments, _result) in _PROTOTYPES.items():
    _function = getattr(library, _name)
    _function.argtypes = _arguments
    _function.restype = _result
