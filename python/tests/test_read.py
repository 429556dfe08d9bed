"""nivrafill.read: sources through OGR, handed to rasterize as a GeoDataFrame would be."""

import os

import numpy as np
import pytest

import nivrafill

ogr = pytest.importorskip("osgeo.ogr")
osr = pytest.importorskip("osgeo.osr")

# Set by scripts/test-postgis.sh, which loads the 1:110m countries into a
# throw-away PostGIS server.
POSTGIS = os.environ.get("NIVRA_TEST_POSTGIS")
COUNTRIES = os.environ.get("NIVRA_TEST_COUNTRIES")
SQUARE_WITH_HOLE = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3))"
TRIANGLE = "POLYGON ((12 1, 19 1, 15 9, 12 1))"
HALF_DISC = "CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (2 12, 6 16, 10 12), (10 12, 2 12)))"


def write_geopackage(path, layers):
    """layers: {name: [(id, wkt or None), ...]}, in EPSG:3857."""
    dataset = ogr.GetDriverByName("GPKG").CreateDataSource(str(path))
    reference = osr.SpatialReference()
    reference.ImportFromEPSG(3857)
    for name, rows in layers.items():
        layer = dataset.CreateLayer(name, reference, ogr.wkbUnknown)
        layer.CreateField(ogr.FieldDefn("id", ogr.OFTInteger))
        for identifier, wkt in rows:
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetField("id", identifier)
            if wkt is not None:
                feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
            layer.CreateFeature(feature)
    dataset = None
    return path


@pytest.fixture
def shapes(tmp_path):
    rows = [(1, SQUARE_WITH_HOLE), (2, TRIANGLE), (3, HALF_DISC), (4, None)]
    return write_geopackage(tmp_path / "shapes.gpkg", {"shapes": rows})


def test_a_layer_burns_its_column_as_its_features_would(shapes):
    layer = nivrafill.read(shapes)
    assert list(layer["id"]) == [1, 2, 3, 4]
    assert "Pseudo-Mercator" in layer.crs
    assert layer.geometry[3] is None
    # The arc comes back as straight pieces, enough of them to be round.
    assert layer.geometry[2]["type"] == "Polygon" and len(layer.geometry[2]["coordinates"][0]) > 20

    grid = dict(out_shape=(20, 20), transform=(1, 0, 0, 0, -1, 20))
    drawn = nivrafill.read(shapes, where="id < 4")
    burned = nivrafill.rasterize(drawn, values="id", **grid)
    pairs = list(zip(drawn.geometry, drawn["id"]))
    assert np.array_equal(burned, nivrafill.rasterize(pairs, **grid))
    assert set(np.unique(burned)) == {0, 1, 2, 3}
    # Rows count down from y = 20: the square's corner, its hole, the triangle, the half disc.
    assert (burned[18, 1], burned[15, 5], burned[17, 15], burned[7, 6]) == (1, 0, 2, 3)


def test_where_filters_the_features(shapes):
    assert [feature.properties["id"] for feature in nivrafill.read(shapes, where="id >= 2 AND id < 4")] == [2, 3]


def test_a_query_is_read_as_a_layer_is(shapes):
    queried = nivrafill.read(shapes, sql="SELECT * FROM shapes WHERE id IN (1, 3) ORDER BY id DESC")
    assert list(queried["id"]) == [3, 1]
    assert queried.geometry[1] == nivrafill.read(shapes, where="id = 1").geometry[0]


def test_a_layer_is_named_when_the_source_has_several(tmp_path):
    path = write_geopackage(tmp_path / "two.gpkg", {"a": [(1, TRIANGLE)], "b": [(7, TRIANGLE), (8, TRIANGLE)]})
    assert list(nivrafill.read(path, layer="b")["id"]) == [7, 8]
    with pytest.raises(ValueError, match=r"2 layers \(a, b\)"):
        nivrafill.read(path)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda path: nivrafill.read(path.parent / "missing.gpkg"), "OGR cannot open it"),
        (lambda path: nivrafill.read(path, layer="roads"), "no layer 'roads'; it has shapes"),
        (lambda path: nivrafill.read(path, where="no_such_column = 1"), "where="),
        (lambda path: nivrafill.read(path, sql="SELECT nothing FROM nowhere"), "sql="),
        (lambda path: nivrafill.read(path, sql="SELECT * FROM shapes", layer="shapes"), "layer does not apply"),
    ],
)
def test_what_cannot_be_read_is_a_value_error_that_says_why(shapes, call, message):
    with pytest.raises(ValueError, match=message):
        call(shapes)


@pytest.mark.parametrize(
    "source, shown",
    [
        ("PG:host=127.0.0.1 port=1 dbname=world user=nivra password=s3cret connect_timeout=2", "password=***"),
        ("PG:password='s3cret \\' s3cret' host=127.0.0.1 port=1 dbname=world connect_timeout=2", "password=***"),
        ("PG:postgresql://nivra:s3cret@127.0.0.1:1/world?connect_timeout=2", "nivra:***@"),
    ],
)
def test_a_failing_connection_never_shows_its_password(source, shown):
    with pytest.raises(ValueError) as raised:
        nivrafill.read(source)
    assert "s3cret" not in str(raised.value) and shown in str(raised.value)


@pytest.mark.skipif(not POSTGIS, reason="needs the PostGIS server scripts/test-postgis.sh starts")
def test_a_postgis_table_burns_as_the_file_it_was_loaded_from():
    grid = dict(out_shape=(90, 180), transform=(2, 0, -180, 0, -2, 90))
    table = nivrafill.read(f"PG:{POSTGIS}", layer="countries", where="name LIKE 'S%'")
    file = nivrafill.read(COUNTRIES, where="name LIKE 'S%'")
    assert len(table) == len(file) > 10
    np.testing.assert_array_equal(nivrafill.rasterize(table, **grid), nivrafill.rasterize(file, **grid))
    with pytest.raises(ValueError, match="no layer 'roads'"):
        nivrafill.read(f"PG:{POSTGIS}", layer="roads")
    with pytest.raises(ValueError, match="where="):
        nivrafill.read(f"PG:{POSTGIS}", layer="countries", where="no_such_column = 1")
