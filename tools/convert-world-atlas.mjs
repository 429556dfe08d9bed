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

import { decodeArcs, polygonsOf, splitAtAntimeridian, stitchRing } from './world-atlas-rings.mjs';

const [inputPath] = process.argv.slice(2);
if (!inputPath) {
  console.error('usage: convert-world-atlas.mjs countries-110m.json > countries.txt');
  process.exit(2);
}
const topology = JSON.parse(readFileSync(inputPath, 'utf8'));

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
