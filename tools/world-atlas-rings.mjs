// World-atlas TopoJSON to flat rings: the shared half of
// convert-world-atlas.mjs and world-atlas-to-geojson.mjs.

// Arcs are delta-encoded integers; the transform maps them to degrees.
export function decodeArcs({ arcs, transform }) {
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
export function stitchRing(arcIndices, arcs) {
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

export function splitAtAntimeridian(ring) {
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

export function polygonsOf(geometry) {
  if (geometry.type === 'Polygon') return [geometry.arcs];
  if (geometry.type === 'MultiPolygon') return geometry.arcs;
  return [];
}
