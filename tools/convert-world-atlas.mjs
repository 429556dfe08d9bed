#!/usr/bin/env node
// Converts a world-atlas countries TopoJSON file into the compact text file
// the map example and the benchmarks read (examples/data/countries.txt).
//
// Source: the npm package `world-atlas` (2.x, by Mike Bostock, ISC licence),
// a TopoJSON redistribution of Natural Earth's 1:110m Admin 0 country
// boundaries. Natural Earth data is in the public domain
// (https://www.naturalearthdata.com/about/terms-of-use/).
//
// Run once, by hand; the build never needs Node or npm:
//   npm install --prefix /tmp/wa world-atlas
//   node tools/convert-world-atlas.mjs /tmp/wa/node_modules/world-atlas/countries-110m.json \
//        > examples/data/countries.txt
// scripts/bench.sh converts the package's countries-10m.json the same way
// into build/bench-data/ (not committed: 8 MB).
//
// Output format, one record a line:
//   # comment
//   C <country name>
//   R <lon> <lat> <lon> <lat> ...   (one ring of the country above, degrees;
//                                     the closing point is left out)
import { readFileSync } from 'node:fs';

const [inputPath] = process.argv.slice(2);
if (!inputPath) {
  console.error('usage: convert-world-atlas.mjs countries-110m.json > countries.txt');
  process.exit(2);
}
const topology = JSON.parse(readFileSync(inputPath, 'utf8'));

// Arcs are delta-encoded integers; the transform maps them to degrees.
function decodeArcs({ arcs, transform }) {
  const [scaleX, scaleY] = transform.scale;
  const [translateX, translateY] = transform.translate;
  return arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * scaleX + translateX, y * scaleY + translateY];
    });
  });
}

// A negative index ~i means arc i walked backwards; consecutive arcs share
// their joining point, so every arc after the first drops its first point.
function stitchRing(arcIndices, arcs) {
  const ring = [];
  for (const index of arcIndices) {
    const arc = index >= 0 ? arcs[index] : arcs[~index].slice().reverse();
    ring.push(...(ring.length === 0 ? arc : arc.slice(1)));
  }
  ring.pop();
  return ring;
}

// The data is spherical: a ring may cross the antimeridian (Fiji, Russia) or
// circle a pole (Antarctica). A flat map needs rings inside -180..180, so make
// longitudes continuous, close polar rings along the pole, then cut the ring
// into the copies that fall in the -180..180 window.
function unwrapLongitudes(ring) {
  const unwrapped = [ring[0]];
  for (const [lon, lat] of ring.slice(1)) {
    const previous = unwrapped[unwrapped.length - 1][0];
    unwrapped.push([lon + 360 * Math.round((previous - lon) / 360), lat]);
  }
  return unwrapped;
}

function closeAroundPole(ring) {
  const [firstLon] = ring[0];
  const [lastLon] = ring[ring.length - 1];
  if (Math.abs(lastLon - firstLon) <= 180) return ring;
  const meanLat = ring.reduce((sum, [, lat]) => sum + lat, 0) / ring.length;
  const pole = meanLat < 0 ? -90 : 90;
  return [...ring, [lastLon, pole], [firstLon, pole]];
}

// Sutherland-Hodgman against one vertical line; keepsSide(lon) says which side stays.
function clipAtLongitude(ring, boundary, keepsSide) {
  const clipped = [];
  ring.forEach((current, i) => {
    const previous = ring[(i + ring.length - 1) % ring.length];
    const currentIn = keepsSide(current[0]);
    if (currentIn !== keepsSide(previous[0])) {
      const t = (boundary - previous[0]) / (current[0] - previous[0]);
      clipped.push([boundary, previous[1] + t * (current[1] - previous[1])]);
    }
    if (currentIn) clipped.push(current);
  });
  return clipped;
}

function splitAtAntimeridian(ring) {
  const whole = closeAroundPole(unwrapLongitudes(ring));
  const pieces = [];
  for (const shift of [-360, 0, 360]) {
    let piece = whole.map(([lon, lat]) => [lon + shift, lat]);
    piece = clipAtLongitude(piece, -180, (lon) => lon >= -180);
    piece = clipAtLongitude(piece, 180, (lon) => lon <= 180);
    if (piece.some(([lon]) => Math.abs(lon) < 180)) pieces.push(piece);
  }
  return pieces;
}

function polygonsOf(geometry) {
  if (geometry.type === 'Polygon') return [geometry.arcs];
  if (geometry.type === 'MultiPolygon') return geometry.arcs;
  return [];
}

// Three decimals (about 100 m, a twentieth of a pixel on a 16384-pixel-wide
// world) keep the 1:110m and 1:10m shapes exactly enough.
// Points that round to their predecessor (clipping makes some) are dropped,
// and so are rings left without area (the data holds one, in North Korea).
function ringLine(ring) {
  const texts = ring.map((point) => point.map((value) => String(Number(value.toFixed(3)))).join(' '));
  const distinct = texts.filter((text, i) => text !== texts[(i + texts.length - 1) % texts.length]);
  return distinct.length >= 3 ? `R ${distinct.join(' ')}` : null;
}

const arcs = decodeArcs(topology);
const lines = [
  '# Natural Earth 1:110m Admin 0 countries (public domain), via the npm package world-atlas.',
  '# Written by tools/convert-world-atlas.mjs: "C name" starts a country, "R lon lat ..." is one of its rings.',
];
for (const country of topology.objects.countries.geometries) {
  lines.push(`C ${country.properties.name}`);
  for (const polygon of polygonsOf(country)) {
    for (const ringArcs of polygon) {
      for (const ring of splitAtAntimeridian(stitchRing(ringArcs, arcs))) {
        const line = ringLine(ring);
        if (line) lines.push(line);
      }
    }
  }
}
process.stdout.write(`${lines.join('\n')}\n`);
