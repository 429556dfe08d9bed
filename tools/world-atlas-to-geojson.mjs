#!/usr/bin/env node
// Converts a world-atlas countries TopoJSON file (npm package `world-atlas`,
// Natural Earth data, public domain) into a GeoJSON FeatureCollection on a
// flat -180..180 map: one Feature per country, properties "name" and "id",
// rings cut at the antimeridian as for the map example.
//
// Used to make the README's pictures and the renderer's timing input:
//   npm install --prefix /tmp/wa world-atlas
//   node tools/world-atlas-to-geojson.mjs /tmp/wa/node_modules/world-atlas/countries-10m.json > countries-10m.geojson
// A second argument names another object of the topology, as the counties
// of the npm package us-atlas (unprojected counties-10m.json): counties.
import { readFileSync } from 'node:fs';

import { decodeArcs, polygonsOf, splitAtAntimeridian, stitchRing } from './world-atlas-rings.mjs';

const [inputPath, objectName = 'countries'] = process.argv.slice(2);
if (!inputPath) {
  console.error('usage: world-atlas-to-geojson.mjs countries-10m.json [object name, default countries] > countries.geojson');
  process.exit(2);
}
const topology = JSON.parse(readFileSync(inputPath, 'utf8'));
const arcs = decodeArcs(topology);

// Six decimals (about 0.1 m) lose nothing of the 1:10m shapes.
function closedRing(ring) {
  const rounded = ring.map((point) => point.map((value) => Number(value.toFixed(6))));
  return [...rounded, rounded[0]];
}

// An exterior cut at the antimeridian becomes several polygons; holes stay
// with the first of them (none of the data's holes crosses the line).
function flatPolygons(polygonArcs) {
  const [exterior, ...holes] = polygonArcs.map((ringArcs) =>
    splitAtAntimeridian(stitchRing(ringArcs, arcs)).filter((piece) => piece.length >= 3).map(closedRing));
  if (!exterior || exterior.length === 0) return [];
  return exterior.map((piece, i) => (i === 0 ? [piece, ...holes.flat()] : [piece]));
}

const features = topology.objects[objectName].geometries.map((country) => ({
  type: 'Feature',
  properties: { name: country.properties.name, id: country.id ?? null },
  geometry: { type: 'MultiPolygon', coordinates: polygonsOf(country).flatMap(flatPolygons) },
}));
process.stdout.write(JSON.stringify({ type: 'FeatureCollection', features }));
process.stdout.write('\n');
