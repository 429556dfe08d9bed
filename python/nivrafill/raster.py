"""Burning feature values into a single-band array, as rasterio.features.rasterize does."""

from __future__ import annotations

import math
import numbers
import threading
from typing import Any, Iterable, Optional, Sequence, Tuple, Union

import numpy as np

from . import _core
from ._geometry import PolygonLike, shapes_arrays

# The library's pixel is 24 bits: values travel through it whole up to here.
MAX_VALUE = (1 << 24) - 1
DTYPES = ("uint8", "uint16", "int32", "uint32")

TransformLike = Union[Sequence[float], Any]  # an affine.Affine, or its numbers a, b, c, d, e, f
Shape = Union[PolygonLike, Tuple[PolygonLike, int]]


def rasterize(
    shapes: Union[Iterable[Shape], Any],
    out_shape: Optional[Tuple[int, int]] = None,
    transform: TransformLike = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0),
    fill: int = 0,
    default_value: int = 1,
    dtype: Union[str, np.dtype, type] = "uint8",
    out: Optional[np.ndarray] = None,
    values: Union[None, str, Sequence[int], np.ndarray] = None,
) -> np.ndarray:
    """Burns polygons into a (height, width) array, shaped like
    rasterio.features.rasterize.

    `shapes` are geometries (shapely, __geo_interface__, GeoJSON-like dicts,
    Features) or (geometry, value) pairs, or a GeoPandas GeoDataFrame or
    GeoSeries (its geometry column); a bare geometry burns `default_value`,
    or with `values` (a GeoDataFrame's column name, or one value per shape)
    its own value. Later shapes paint over earlier ones. `transform`
    maps (column, row) to world (x, y) as an affine.Affine or its six numbers
    a, b, c, d, e, f; a rotated or sheared one (b or d not 0) is refused.
    The result has `dtype` (uint8, uint16, int32, uint32) and holds `fill`
    where nothing is burned; given `out`, shapes are burned into it and its
    other pixels are kept. All shapes are converted first and burned by one
    call into the compiled module, on a drawing context of the call's own.

    Values travel through the library's 24-bit pixel: they are whole numbers
    0 .. 2**24 - 1 (16777215) that fit the dtype; any other is a ValueError,
    never a wrapped value. `fill` only needs to fit the dtype.

    Which pixels are burned: the library rounds each vertex to the nearest
    pixel centre and, on each row of pixel centres, paints every run between
    an edge pair including both of its end pixels (the pixels the edges cross
    the row in). rasterio and gdal_rasterize burn only pixels whose centre
    lies inside the polygon, or with all_touched every pixel the polygon
    touches. For the polygon with its vertices moved to those pixel centres,
    the library's mask lies between the two: every pixel whose centre is
    inside, and besides only pixels its outline touches. Neighbouring
    polygons share their boundary pixels (the later one wins them).
    """
    target_dtype = _dtype(dtype)
    height, width = _shape(out_shape, out, target_dtype)
    matrix = _matrix(transform)
    geometries, given_values = _geometries_and_values(shapes, default_value, values)
    burned_values = _burn_values(given_values, target_dtype)
    points, counts, shape_rings = shapes_arrays(geometries)
    if out is None:
        _check_fits(fill, target_dtype, "fill")
    # The background must not be a burned value when it has to be told apart.
    plain = out is None and 0 <= fill <= MAX_VALUE
    background = fill if plain else _unused_value(burned_values)

    # One byte past the pixels, so that _decode may read each as 4 bytes.
    memory = _working_memory(height * width * 3 + 1)
    pixels = memory[:-1].reshape(height, width, 3)
    if background:
        pixels[...] = np.frombuffer(background.to_bytes(3, "little"), dtype=np.uint8)
    else:
        memory.fill(0)
    with _core.Context() as context:
        context.init_bitmap(pixels)
        context.set_matrix(*matrix)
        context.fill_shapes(points, counts, shape_rings, _little_endian_colors(burned_values))
    decoded = _decode(memory, height, width, target_dtype if plain else np.dtype(np.uint32))

    if plain:
        return decoded
    burned = decoded != background
    decoded = decoded.astype(target_dtype)
    if out is None:
        return np.where(burned, decoded, np.array(fill, dtype=target_dtype))
    out[burned] = decoded[burned]
    return out


def _geometries_and_values(shapes, default_value, values) -> Tuple[list, Any]:
    """The shapes' geometries, and the values they burn (not yet checked)."""
    # A GeoDataFrame's geometry is its active geometry column; a GeoSeries' is itself.
    frame = getattr(shapes, "geometry", None)
    geometries = list(shapes if frame is None else frame)
    if values is None:
        if frame is not None:
            return geometries, np.full(len(geometries), default_value)
        pairs = [_pair(item, default_value) for item in geometries]
        return [geometry for geometry, _ in pairs], [value for _, value in pairs]
    if isinstance(values, str):
        if frame is None:
            raise ValueError(f"values={values!r} names a column: shapes must be a GeoDataFrame")
        values = shapes[values]
    values = np.asarray(values)
    if values.shape != (len(geometries),):
        raise ValueError(f"values must hold one value per shape ({len(geometries)}), not shape {values.shape}")
    return geometries, values


_NUMBERS = (int, float, np.integer, np.floating)


def _pair(item, default_value) -> Tuple[PolygonLike, Any]:
    # A (geometry, value) pair has a single number second; a ring of two
    # points has a point there. Plain numbers are told apart first, cheaply.
    if isinstance(item, (tuple, list)) and len(item) == 2:
        value = item[1]
        if isinstance(value, _NUMBERS) or np.ndim(value) == 0:
            return item[0], value
    return item, default_value


# The working bitmap is kept between calls up to this size, one per thread:
# fresh memory costs a page fault per 4 KiB on first touch, as much as the
# drawing itself.
_KEPT_BYTES = 64 << 20
_kept = threading.local()


def _working_memory(size: int) -> np.ndarray:
    if size > _KEPT_BYTES:
        return np.empty(size, dtype=np.uint8)
    kept = getattr(_kept, "memory", None)
    if kept is None or kept.size < size:
        kept = _kept.memory = np.empty(size, dtype=np.uint8)
    return kept[:size]


def _dtype(dtype) -> np.dtype:
    target = np.dtype(dtype)
    if target.name not in DTYPES:
        raise ValueError(f"dtype is one of {', '.join(DTYPES)}, not {target.name}")
    return target


def _shape(out_shape, out, dtype: np.dtype) -> Tuple[int, int]:
    if out is not None:
        if not isinstance(out, np.ndarray) or out.ndim != 2 or out.dtype != dtype:
            raise ValueError(f"out must be a 2-D numpy array of dtype {dtype.name}")
        if out_shape is not None and tuple(out_shape) != out.shape:
            raise ValueError(f"out has shape {out.shape}, out_shape says {tuple(out_shape)}")
        return out.shape
    if out_shape is None or len(out_shape) != 2 or not all(int(n) == n and n >= 1 for n in out_shape):
        raise ValueError(f"out_shape is (height, width) of at least one pixel each, not {out_shape!r}")
    return int(out_shape[0]), int(out_shape[1])


def _matrix(transform) -> Tuple[float, float, float, float]:
    """The library's matrix for an affine transform of (column, row) to (x, y).

    Pixel (column c, row r) has its centre at (c + 0.5, r + 0.5) in the
    transform's terms, and the library's device coordinate c at its centre."""
    try:
        a, b, c, d, e, f = (float(v) for v in tuple(transform)[:6])
    except (TypeError, ValueError):
        wanted = "an affine.Affine or its six numbers a, b, c, d, e, f"
        raise TypeError(f"transform is {wanted}, not {transform!r}") from None
    if not all(math.isfinite(v) for v in (a, b, c, d, e, f)):
        raise ValueError(f"the transform's numbers must be finite: {transform!r}")
    if b != 0 or d != 0:
        raise ValueError(f"a rotated or sheared transform (b={b}, d={d}) cannot be burned; only north-up grids can")
    if a == 0 or e == 0:
        raise ValueError(f"the transform's pixel size is zero (a={a}, e={e})")
    return (1 / a, 1 / e, -c / a - 0.5, -f / e - 0.5)


def _check_fits(value, dtype: np.dtype, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, numbers.Real) or int(value) != value:
        raise ValueError(f"{what} must be a whole number, not {value!r}")
    limits = np.iinfo(dtype)
    if not limits.min <= value <= limits.max:
        raise ValueError(f"{what} {value} does not fit {dtype.name} ({limits.min} .. {limits.max})")
    return int(value)


def _burned_value(value, dtype: np.dtype) -> int:
    value = _check_fits(value, dtype, "a burned value")
    if not 0 <= value <= MAX_VALUE:
        raise ValueError(
            f"a burned value {value} is outside 0 .. {MAX_VALUE}: values travel through the library's 24-bit pixel"
        )
    return value


def _burn_values(values, dtype: np.dtype) -> np.ndarray:
    """The values as int64, all checked at once; the first that cannot be
    burned raises _burned_value's error."""
    array = np.asarray(values)
    if array.dtype.kind not in "iuf":
        # Booleans, text and Python objects: each is checked for its own message.
        return np.array([_burned_value(value, dtype) for value in array.tolist()], dtype=np.int64)
    limits = np.iinfo(dtype)
    with np.errstate(invalid="ignore"):
        burnable = (array >= max(limits.min, 0)) & (array <= min(limits.max, MAX_VALUE)) & (array == np.round(array))
    if not burnable.all():
        _burned_value(array[np.argmin(burnable)].item(), dtype)
    return array.astype(np.int64)


def _unused_value(values: np.ndarray) -> int:
    """The smallest value 0, 1, ... not among the values."""
    return int(np.setdiff1d(np.arange(len(values) + 1), values)[0])


def _little_endian_colors(values: np.ndarray) -> np.ndarray:
    # The library lays colour bits 16-23, 8-15, 0-7 into a pixel's bytes 0, 1,
    # 2: these colours put the values' bytes there lowest first.
    return ((values & 0xFF) << 16 | (values & 0xFF00) | values >> 16).astype(np.int32)


def _decode(memory: np.ndarray, height: int, width: int, dtype: np.dtype) -> np.ndarray:
    """The values of 24-bit little-endian pixels as dtype, in one pass: each
    pixel is read as an integer of the dtype's size from its first byte (an
    unaligned view 3 bytes a step) and its bytes beyond the third masked off."""
    view_type = {1: "u1", 2: "<u2", 4: "<u4"}[dtype.itemsize]
    values = np.ndarray((height, width), dtype=view_type, buffer=memory, strides=(width * 3, 3))
    if dtype.itemsize == 4:
        return (values & MAX_VALUE).astype(dtype, copy=False)
    return values.astype(dtype)
