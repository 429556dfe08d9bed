"""The renderer's named hatches (nivrafill-render --pattern NAME) as 8x8 tiles."""

from __future__ import annotations

from typing import Callable, Dict

import numpy as np

from . import _core

_SIZE = 8

# Ink at tile column x and row y (row 0 the top), as the renderer draws them.
_INK: Dict[str, Callable[[np.ndarray, np.ndarray], np.ndarray]] = {
    "horizontal": lambda x, y: y % _SIZE == 0,
    "vertical": lambda x, y: x % _SIZE == 0,
    "diagonal": lambda x, y: (x + y) % _SIZE == 0,  # rising to the right
    "backdiagonal": lambda x, y: (x - y + _SIZE) % _SIZE == 0,
    "cross": lambda x, y: (y % _SIZE == 0) | (x % _SIZE == 0),
    "diagcross": lambda x, y: ((x + y) % _SIZE == 0) | ((x - y + _SIZE) % _SIZE == 0),
    "dots": lambda x, y: (x % 4 == 0) & (y % 4 == 0),
}

HATCHES = tuple(_INK)

# Ids from the bottom of the int32 range, next to the id Canvas uses for
# solid painting, away from the small ids users register.
_FIRST_ID = -0x7FFFFFFF + 1


def _known(name: str) -> str:
    if name not in _INK:
        raise ValueError(f"unknown hatch {name!r}; known: {', '.join(HATCHES)}")
    return name


def tile(name: str) -> np.ndarray:
    """The hatch's 8x8 tile: 1 where the pattern colour goes, 0 elsewhere."""
    y, x = np.mgrid[0:_SIZE, 0:_SIZE]
    return _INK[_known(name)](x, y).astype(np.uint8)


def hatch_id(name: str) -> int:
    """The pattern id of a named hatch (registered for every context at import)."""
    return _FIRST_ID + HATCHES.index(_known(name))


for _name in HATCHES:
    _core.register_pattern(hatch_id(_name), tile(_name))
