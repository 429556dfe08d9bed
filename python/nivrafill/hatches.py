"""The renderer's named hatches (nivrafill-render --pattern NAME) as 8x8
tiles, taken from the renderer itself."""

from __future__ import annotations

import numpy as np

from . import _core, _rules

_SIZE = 8

HATCHES = tuple(_rules.hatch_names())

# Ids from the bottom of the int32 range, next to the id Canvas uses for
# solid painting, away from the small ids users register.
_FIRST_ID = -0x7FFFFFFF + 1


def _known(name: str) -> str:
    if name not in HATCHES:
        raise ValueError(f"unknown hatch {name!r}; known: {', '.join(HATCHES)}")
    return name


def tile(name: str) -> np.ndarray:
    """The hatch's 8x8 tile: 1 where the pattern colour goes, 0 elsewhere."""
    return np.frombuffer(_rules.hatch_tile(_known(name)), dtype=np.uint8).reshape(_SIZE, _SIZE).copy()


def hatch_id(name: str) -> int:
    """The pattern id of a named hatch (registered for every context at import)."""
    return _FIRST_ID + HATCHES.index(_known(name))


for _name in HATCHES:
    _core.register_pattern(hatch_id(_name), tile(_name))
