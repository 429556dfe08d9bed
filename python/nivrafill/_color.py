"""Colours as users write them, turned into the library's integer."""

from __future__ import annotations

import numbers
from typing import Sequence, Union

# "#RRGGBB"; an int in the library's layout (red in bits 0-7); (red, green,
# blue) as integers 0-255 or, matplotlib's way, as fractions 0.0-1.0.
ColorLike = Union[str, int, Sequence[Union[int, float]]]


def color(value: ColorLike) -> int:
    """The library's integer (red | green << 8 | blue << 16) for a colour.

    Channels that are all integers are bytes 0-255; as soon as one is a float,
    all are fractions 0.0-1.0 as in matplotlib, so (1.0, 0.5, 0) is
    (255, 128, 0). Anything else is a ValueError or TypeError that says so."""
    if isinstance(value, str):
        return _hex_color(value)
    if isinstance(value, numbers.Integral):
        if not 0 <= value <= 0xFFFFFF:
            raise ValueError(f"an integer colour is 0x000000..0xFFFFFF (red in bits 0-7), not {value!r}")
        return int(value)
    try:
        channels = list(value)
    except TypeError:
        raise TypeError(f"a colour is '#RRGGBB', an integer or (red, green, blue), not {value!r}") from None
    if len(channels) != 3:
        raise ValueError(f"a colour has three channels (red, green, blue), not {value!r}")
    red, green, blue = _bytes_of(channels, value)
    return red | green << 8 | blue << 16


def _hex_color(text: str) -> int:
    digits = text[1:]
    if len(text) != 7 or text[0] != "#" or not all(c in "0123456789abcdefABCDEF" for c in digits):
        raise ValueError(f"{text!r} is not a colour of the form #RRGGBB")
    rgb = int(digits, 16)
    return rgb >> 16 | (rgb & 0xFF00) | (rgb & 0xFF) << 16


def _bytes_of(channels: list, value: object) -> list[int]:
    if not all(isinstance(c, numbers.Real) and not isinstance(c, bool) for c in channels):
        raise TypeError(f"colour channels are numbers, not {value!r}")
    if all(isinstance(c, numbers.Integral) for c in channels):
        if not all(0 <= c <= 255 for c in channels):
            raise ValueError(f"integer colour channels are 0..255, not {value!r}")
        return [int(c) for c in channels]
    if not all(0.0 <= c <= 1.0 for c in channels):
        raise ValueError(
            f"colour channels with a float are fractions 0.0..1.0 (as in matplotlib), not {value!r}; "
            "give integers 0..255 for bytes"
        )
    return [int(float(c) * 255 + 0.5) for c in channels]
