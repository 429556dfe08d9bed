"""Burning feature values into a single-band array: a drop-in for
rasterio.features.rasterize (rasterio 1.3)."""

from __future__ import annotations

import itertools
import math
import numbers
import operator
import warnings
from typing import Any, Iterable, Optional, Sequence, Tuple, Union

import numpy as np

from . import _batch, _core, _rules
from ._geometry import shapes_parts

# rasterio's dtypes (with GDAL 3.5 or later, 64-bit integers too), and int8.
DTYPES = ("int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float32", "float64")
IDENTITY = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)

TransformLike = Union[Sequence[float], Any]  # an affine.Affine, or its numbers a, b, c, d, e, f


class ShapeSkipWarning(UserWarning):
    """An invalid or empty shape was skipped (rasterio.errors.ShapeSkipWarning's twin)."""


def rasterize(
    shapes: Union[Iterable[Any], Any],
    out_shape: Optional[Tuple[int, int]] = None,
    fill: Union[int, float] = 0,
    out: Optional[np.ndarray] = None,
    transform: TransformLike = IDENTITY,
    all_touched: bool = False,
    merge_alg: Any = "replace",
    default_value: Union[int, float] = 1,
    dtype: Union[None, str, np.dtype, type] = None,
    *,
    values: Union[None, str, Sequence[Any], np.ndarray] = None,
    pixel_rule: Optional[str] = None,
) -> np.ndarray:
    """Burns shapes into a (height, width) array as rasterio.features.rasterize
    does, with its parameters, defaults, errors and warnings.

    `shapes` are geometries of any kind (Point, MultiPoint, LineString,
    MultiLineString, Polygon, MultiPolygon, GeometryCollection; shapely,
    __geo_interface__, GeoJSON mappings and Features, the library's Rings) or
    (geometry, value) pairs (value None burns `fill`), or a GeoPandas
    GeoDataFrame or GeoSeries (its geometry; `values` a column name or one
    value per shape). An invalid or empty geometry warns (ShapeSkipWarning,
    a UserWarning) and is skipped; none valid is a ValueError.

    Pixels as rasterio's: a polygon burns the pixels whose centre is inside
    (ties on the outline decided as GDAL decides them), or with `all_touched`
    every pixel it touches; a line the pixels of Bresenham's walk between
    the pixels its ends fall in (with `all_touched`, every pixel it passes
    through); a point the pixel it falls in. `pixel_rule="ends"` fills
    polygons by the library's own rule instead (vertices rounded to pixel
    centres, each run painted with both end pixels), "touched" by the
    library's own all-touched rule (every pixel whose open square the polygon
    meets) rather than GDAL's walk along the rings.

    `merge_alg` is "replace" (later shapes over earlier ones) or "add"
    (values summed, held to the dtype's range), as rasterio.enums.MergeAlg
    or its name. `dtype` is any rasterio takes (and int8); by default the
    smallest that holds the values and `fill`. `out` is written in place
    (a 3-D one, as rasterio does, in its first band).
    `transform` maps (column, row) to (x, y): an affine.Affine or its six
    numbers; a rotated or sheared one is refused.

    Polygons' pixels come from drawing contexts of the call's own, on a
    second thread while the shapes are read; each shape's value is then
    written into the array by one compiled call.
    """
    transform, fill, out = _transform_given_third(transform, fill, out)
    merge = _merge_alg(merge_alg)
    rule = _pixel_rule(pixel_rule, all_touched)
    walk_rings = all_touched and rule == "centres"
    target = _requested_dtype(dtype, fill, default_value)
    geometries, given = _geometries_and_values(shapes, default_value, fill, values)
    grid = _grid(out_shape, out, transform)
    early = _early_out(out, grid, target, given, fill)
    parts = _parts(geometries, grid, rule, early, fill)
    valid = _warn_invalid(geometries, parts[3])
    burned_values = _shape_values(given, valid)
    target = _result_dtype(target, out, burned_values, fill)
    height, width = _shape(out_shape, out)
    grid = (width, height, _pixel_transform(transform))

    table = np.zeros(len(geometries) + 1, dtype=target)
    table[1:][valid] = burned_values.astype(target)
    if out is None:
        out = early if early is not None and early.dtype == target else np.full((height, width), fill, dtype=target)
    band = _band(out)
    if merge == "add":
        # GDAL adds the values as given (doubles), not as the dtype holds them.
        values = np.zeros(len(geometries), dtype=np.float64)
        values[valid] = burned_values.astype(np.float64)
        _add(band, values, grid, all_touched, walk_rings, parts)
        return out
    # Written in place where out allows it, else through an aligned, packed copy.
    writable = np.require(band, requirements=["C", "A", "W"])
    flat = writable.reshape(-1).view(np.uint8)
    _batch.burn_values(flat, table.itemsize, *grid, all_touched, walk_rings, *parts, table)
    if writable is not band:
        band[...] = writable
    return out


def _band(out: np.ndarray) -> np.ndarray:
    """The 2-D array burned, as a plain ndarray (an np.matrix's items and
    rows index otherwise): out, or as rasterio burns a 3-D out, its first band."""
    plain = out if type(out) is np.ndarray else out.view(np.ndarray)
    return plain[0] if plain.ndim == 3 else plain


def _grid(out_shape, out, transform) -> Optional[tuple]:
    """(width, height, pixel transform), or None when out_shape, out or the
    transform is wrong: that is raised later, in the order rasterio raises."""
    try:
        height, width = _shape(out_shape, out)
        return width, height, _pixel_transform(transform)
    except (AttributeError, TypeError, ValueError):
        return None


def _early_out(out, grid, target, given, fill) -> Optional[np.ndarray]:
    """The array rasterize makes for the result, made before the shapes are
    read so that its pages are filled meanwhile on a second thread. Its dtype
    is the one asked for, or the one the values give were every shape valid;
    after reading, it is used only when that is still the result's dtype."""
    if out is not None or grid is None:
        return None
    if target is None:
        try:
            target = _minimum_dtype(np.append(_shape_values(given, np.ones(len(given), dtype=bool)), fill))
        except (TypeError, ValueError):
            return None  # raised after reading, where rasterio raises it
    width, height, _ = grid
    return np.empty((height, width), dtype=target)


def _parts(geometries: list, grid: Optional[tuple], rule: str, early: Optional[np.ndarray], fill) -> tuple:
    """The shapes' parts, and on the grid their polygons' runs by the pixel
    rule, from drawing contexts of the call's own; `early` filled with `fill`."""
    if grid is None:
        return shapes_parts(geometries)
    prefill = (None, None) if early is None else (early, np.full(1, fill, dtype=early.dtype).tobytes())
    return shapes_parts(geometries, (_core.BURN_CALLS, _core.PIXEL_RULES[rule], *grid, *prefill))


def _add(out, values, grid, all_touched, walk_rings, parts) -> None:
    """out += each shape's value on each of its pixels, in out's dtype, rounded
    and held to its range after each addition."""
    native = out.dtype.newbyteorder("=")
    writable = np.require(np.asarray(out), dtype=native, requirements=["C", "A", "W"])
    _batch.add_values(writable.reshape(-1).view(np.uint8), native.kind, native.itemsize, *grid, all_touched,
                      walk_rings, *parts, values)
    if writable is not out:
        out[...] = writable


def _transform_given_third(transform, fill, out):
    """Calls of the earlier order (shapes, out_shape, transform, fill): a
    transform where rasterio's order has `fill` is taken as the transform."""
    given_third = isinstance(fill, (tuple, list)) and len(fill) in (6, 9)  # an Affine holds 9 numbers
    if not given_third or transform is not IDENTITY:
        return transform, fill, out
    warnings.warn(
        "rasterize takes rasterio's order (shapes, out_shape, fill, out, transform, ...): pass transform= by name",
        DeprecationWarning,
        stacklevel=3,
    )
    if out is None or isinstance(out, np.ndarray):
        return fill, 0, out
    return fill, out, None


def _merge_alg(merge_alg) -> str:
    name = getattr(merge_alg, "value", merge_alg)  # rasterio.enums.MergeAlg's values are 'REPLACE', 'ADD'
    if isinstance(name, str) and name.lower() in ("replace", "add"):
        return name.lower()
    raise ValueError(f"merge_alg is MergeAlg.replace or MergeAlg.add (or 'replace', 'add'), not {merge_alg!r}")


def _pixel_rule(pixel_rule, all_touched) -> str:
    """The context's rule for polygons. all_touched takes the centres and
    walks the rings as GDAL does, unless the library's own "touched" is asked."""
    if pixel_rule is None:
        return "centres"
    if all_touched and pixel_rule == "ends":
        raise ValueError(f"all_touched=True burns every pixel touched: it does not go with pixel_rule={pixel_rule!r}")
    if pixel_rule not in _core.PIXEL_RULES:
        raise ValueError(f"pixel_rule is one of {', '.join(map(repr, _core.PIXEL_RULES))}, not {pixel_rule!r}")
    return pixel_rule


def _invalid_dtype(what: str) -> ValueError:
    return ValueError(f"{what} dtype must be one of: {', '.join(DTYPES)}")


def _cast_error(what: str, dtype) -> ValueError:
    return ValueError(f"{what} cannot be cast to specified dtype: {np.dtype(dtype).name}")


def _requested_dtype(dtype, fill, default_value) -> Optional[np.dtype]:
    """The dtype asked for (None: chosen from the values), after rasterio's
    checks of it, of `fill` and of `default_value`."""
    target = None
    if dtype is not None:
        try:
            target = np.dtype(dtype)
        except TypeError:
            raise _invalid_dtype("dtype") from None
    for name, value, usual in (("fill", fill, 0), ("default_value", default_value, 1)):
        if _is_number(value) and value == usual:
            continue
        array = _numbers(value, name)
        if target is not None and not _can_cast(array, target):
            raise _cast_error(name, target)
    if target is not None and target.name not in DTYPES:
        raise _invalid_dtype("dtype")
    return target


def _result_dtype(target, out, values: np.ndarray, fill) -> np.dtype:
    if out is not None:
        if not isinstance(out, np.ndarray) or out.ndim not in (2, 3):
            raise ValueError("out must be a 2-D numpy array, or 3-D (bands, rows, columns): its first band is burned")
        if out.dtype.name not in DTYPES:
            raise _invalid_dtype("out")
        if not out.flags.writeable:
            raise ValueError("out is read-only")  # rasterio writes into it nonetheless
        if not _can_cast(values, out.dtype):
            raise _cast_error("shape values", out.dtype)
        return out.dtype
    if target is None:
        return _minimum_dtype(np.append(values, fill))
    if not _can_cast(values, target):
        raise _cast_error("shape values", target)
    return target


def _is_number(value) -> bool:
    return isinstance(value, (numbers.Number, np.number)) and not isinstance(value, (bool, np.bool_))


def _numbers(value, what: str) -> np.ndarray:
    array = np.asarray(value)
    if array.dtype.kind not in "iufb" or array.ndim > 1:
        raise _invalid_dtype(what)
    return array


def _can_cast(values: np.ndarray, dtype: np.dtype) -> bool:
    """rasterio's test: the values survive a round trip through the dtype."""
    if values.dtype == dtype:
        return True
    with np.errstate(invalid="ignore", over="ignore"):
        cast = values.astype(dtype)
        if values.dtype.kind == "f":
            return bool(np.allclose(values, cast, equal_nan=True))
        return bool(np.array_equal(values, cast))


def _minimum_dtype(values: np.ndarray) -> np.dtype:
    """The smallest dtype rasterio chooses for the values."""
    return np.dtype(_rules.narrowest_type(values.min(), values.max(), values.dtype.kind in "iu"))


def _geometries_and_values(shapes, default_value, fill, values) -> Tuple[list, list]:
    """The shapes' geometries, and the values they burn (not yet checked)."""
    # A GeoDataFrame's geometry is its active geometry column; a GeoSeries' is itself.
    frame = getattr(shapes, "geometry", None)
    if frame is not None and not hasattr(frame, "__iter__"):
        frame = None  # a single geometry's own `geometry`, as some Feature classes have
    items = list(shapes if frame is None else frame)
    if values is None:
        if frame is not None:
            return items, [default_value] * len(items)
        return _pairs(items, default_value, fill)
    if isinstance(values, str):
        if frame is None:
            raise ValueError(f"values={values!r} names a column: shapes must be a GeoDataFrame")
        values = shapes[values]
    values = values if isinstance(values, list) else np.asarray(values).tolist()
    if len(values) != len(items):
        raise ValueError(f"values must hold one value per shape ({len(items)}), not {len(values)}")
    return items, [fill if value is None else value for value in values]


def _pairs(items: list, default_value, fill) -> Tuple[list, Union[list, np.ndarray]]:
    """Geometries and values of (geometry, value) pairs and bare geometries."""
    # All pairs with plain numbers second (a ring of two points has a point
    # there), as most calls give them: split in one compiled pass, which
    # costs less than a Python loop over thousands of small shapes.
    split = _batch.split_pairs(items)
    if split is not None:
        geometries, values, code = split
        return geometries, np.frombuffer(values, dtype=np.float64 if code == "d" else np.int64)
    pairs = [_pair(item, default_value, fill) for item in items]
    return [geometry for geometry, _ in pairs], [value for _, value in pairs]


_NUMBERS = (int, float, np.integer, np.floating)


def _pair(item, default_value, fill) -> Tuple[Any, Any]:
    # A (geometry, value) pair has a single number (or None: the fill) second;
    # a ring of two points has a point there. Plain numbers are told apart first.
    if isinstance(item, (tuple, list)) and len(item) == 2:
        value = item[1]
        if value is None:
            return item[0], fill
        if isinstance(value, _NUMBERS) or np.ndim(value) == 0:
            return item[0], value
        if isinstance(value, np.ndarray) and value.size == 1:
            return item[0], value.reshape(())  # rasterio burns an array of one number as that number
    return item, default_value


def _warn_invalid(geometries: list, shape_parts: np.ndarray) -> np.ndarray:
    """Which shapes are burned; each skipped one warns as rasterio warns."""
    valid = shape_parts >= 0
    for index in np.flatnonzero(~valid):
        geometry = geometries[index]
        shown = getattr(geometry, "__geo_interface__", None) or geometry
        warnings.warn(
            f"Invalid or empty shape {shown} at index {index} will not be rasterized.", ShapeSkipWarning, stacklevel=3
        )
    if not valid.any():
        raise ValueError("No valid geometry objects found for rasterize")
    return valid


def _shape_values(given: Union[list, np.ndarray], valid: np.ndarray) -> np.ndarray:
    if valid.all():
        kept = given
    else:
        kept = given[valid] if isinstance(given, np.ndarray) else list(itertools.compress(given, valid.tolist()))
    try:
        array = np.asarray(kept)
    except (TypeError, ValueError):
        raise _invalid_dtype("shape values") from None
    if array.dtype.kind not in "iufb" or array.ndim != 1:
        raise _invalid_dtype("shape values")
    return array


def _shape(out_shape, out) -> Tuple[int, int]:
    if out is not None:
        shape = out.shape
    elif out_shape is not None:
        if len(out_shape) != 2:
            raise ValueError("Invalid out_shape, must be 2D")
        shape = tuple(_dimension(n) for n in out_shape)
    else:
        raise ValueError("Either an out_shape or image must be provided")
    if min(shape) <= 0:
        raise ValueError("width and height must be > 0")
    return shape[-2:]


def _dimension(n) -> int:
    """A length of out_shape, taken as numpy takes an array's shape (rasterio
    makes its array of it): an integer, not a bool, a float or a str."""
    if isinstance(n, (bool, np.bool_)):
        raise TypeError(f"out_shape holds integers, not {n!r}")
    return operator.index(n)


def _pixel_transform(transform) -> Tuple[float, float, float, float]:
    """(scale x, scale y, offset x, offset y) from world to GDAL's pixel
    coordinates (pixel (i, j) covers [i, i + 1) x [j, j + 1)), computed as GDAL
    inverts a north-up geotransform."""
    try:
        # Numbers as affine.Affine takes them, each times 1.0: not a str.
        a, b, c, d, e, f = (float(v * 1.0) for v in tuple(transform)[:6])
    except (TypeError, ValueError):
        wanted = "an affine.Affine or its six numbers a, b, c, d, e, f"
        raise TypeError(f"transform is {wanted}, not {transform!r}") from None
    if not all(math.isfinite(v) for v in (a, b, c, d, e, f)):
        raise ValueError(f"the transform's numbers must be finite: {transform!r}")
    if b != 0 or d != 0:
        raise ValueError(f"a rotated or sheared transform (b={b}, d={d}) cannot be burned; only north-up grids can")
    if a == 0 or e == 0:
        raise ValueError(f"the transform's pixel size is zero (a={a}, e={e})")
    return (1.0 / a, 1.0 / e, -c / a, -f / e)
