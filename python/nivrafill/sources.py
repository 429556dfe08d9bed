"""Vector sources read through OGR, for users without GeoPandas.

    layer = nivrafill.read("counties.gpkg", where="STATEFP = '06'")
    ids = nivrafill.rasterize(layer, values="GEOID", out_shape=..., transform=...)

Any source OGR opens: a file (GeoPackage, Shapefile, GeoJSON, FlatGeobuf,
KML...), a directory, or a PostGIS connection ("PG:dbname=... host=...").
Needs GDAL's Python binding (Debian: python3-gdal).
"""

from __future__ import annotations

import json
import os
from typing import Any, Dict, Iterator, List, NamedTuple, Optional, Union

import numpy as np

from . import _rules


class Feature(NamedTuple):
    """One feature: its geometry as a GeoJSON mapping (None when it has
    none) and its attributes."""

    geometry: Optional[Dict[str, Any]]
    properties: Dict[str, Any]

    @property
    def __geo_interface__(self) -> Dict[str, Any]:
        return {"type": "Feature", "geometry": self.geometry, "properties": self.properties}


class Layer:
    """A source's features, shaped as far as rasterize and Canvas need like a
    GeoDataFrame: `geometry`, a column by name, len() and iteration, and
    `crs` (the source's CRS as WKT, None when it has none)."""

    def __init__(self, features: List[Feature], crs: Optional[str]):
        self.features = features
        self.crs = crs

    @property
    def geometry(self) -> List[Optional[Dict[str, Any]]]:
        return [feature.geometry for feature in self.features]

    @property
    def columns(self) -> List[str]:
        return list(self.features[0].properties) if self.features else []

    def __getitem__(self, column: str) -> np.ndarray:
        if column not in self.columns:
            raise KeyError(f"{column!r} is not a column of this layer; it has {', '.join(self.columns) or 'none'}")
        return np.asarray([feature.properties[column] for feature in self.features])

    def __len__(self) -> int:
        return len(self.features)

    def __iter__(self) -> Iterator[Feature]:
        return iter(self.features)


def read(
    source: Union[str, os.PathLike],
    layer: Optional[str] = None,
    where: Optional[str] = None,
    sql: Optional[str] = None,
) -> Layer:
    """The features of one layer of `source`, curves made straight lines.

    `layer` names the layer; a source with several needs it. `where` is an
    attribute filter in OGR's SQL dialect, as gdal_rasterize's -where.
    `sql` is a query read instead of a layer (in the source's own dialect,
    as nivrafill-render's --sql and gdal_rasterize's -sql). A source that
    does not open, a missing layer, a bad filter or query is a ValueError
    that says which.
    """
    if sql is not None and layer is not None:
        raise ValueError("sql reads its own result: layer does not apply")
    from osgeo import gdal, ogr

    name = os.fspath(source)
    # The checks below read OGR's return values; a program that turned GDAL's
    # exceptions on gets RuntimeErrors instead, given the same meaning here.
    # OGR's own messages go into the ValueError, not to stderr.
    gdal.ErrorReset()
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    try:
        dataset = ogr.Open(name)
        if dataset is None:
            reason = gdal.GetLastErrorMsg() or ("no driver reads it" if os.path.exists(name) else "no such file")
            raise ValueError(_redacted(f"{name}: OGR cannot open it ({reason})"))
        ogr_layer = _layer(dataset, name, layer) if sql is None else dataset.ExecuteSQL(sql)
        if ogr_layer is None:
            raise ValueError(f"sql={sql!r}: {gdal.GetLastErrorMsg() or 'OGR refuses the query'}")
        reading = name if where is None else f"where={where!r}"
        if where is not None and ogr_layer.SetAttributeFilter(where) != 0:
            raise ValueError(f"{reading}: {gdal.GetLastErrorMsg() or 'OGR refuses the filter'}")
        reference = ogr_layer.GetSpatialRef()
        try:
            features = [_feature(feature) for feature in ogr_layer]
        finally:
            if sql is not None:
                dataset.ReleaseResultSet(ogr_layer)
        # Drivers that query a database report a bad filter only when read.
        if gdal.GetLastErrorType() >= gdal.CE_Failure:
            raise ValueError(_redacted(f"{reading}: {gdal.GetLastErrorMsg()}"))
    except RuntimeError as error:
        raise ValueError(_redacted(f"{name}: {error}")) from None
    finally:
        gdal.PopErrorHandler()
    return Layer(features, reference.ExportToWkt() if reference is not None else None)


def _layer(dataset, name: str, wanted: Optional[str]):
    names = [dataset.GetLayerByIndex(i).GetName() for i in range(dataset.GetLayerCount())]
    if wanted is None:
        if len(names) != 1:
            raise ValueError(f"{_redacted(name)} has {len(names)} layers ({', '.join(names)}): name one with layer=")
        return dataset.GetLayerByIndex(0)
    found = dataset.GetLayerByName(wanted)
    if found is None:
        raise ValueError(f"{_redacted(name)} has no layer {wanted!r}; it has {', '.join(names) or 'none'}")
    return found


def _feature(feature) -> Feature:
    geometry = feature.GetGeometryRef()
    mapping = None
    if geometry is not None and not geometry.IsEmpty():
        mapping = json.loads(geometry.GetLinearGeometry().ExportToJson())
    return Feature(mapping, feature.items())


def _redacted(text: str) -> str:
    """A text without the passwords of connection strings and URIs in it, for messages."""
    return _rules.redacted(text)
