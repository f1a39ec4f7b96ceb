#!/usr/bin/env node
// Unpacks the time-zone polygons shipped in geo-tz's full data set into a plain
// GeoJSON text sequence that GDAL and the Python stage can read.
//
// geo-tz stores its boundaries as a quadtree: a leaf either lists the zones that
// cover it completely (an array of zone indexes) or points at a geobuf blob in the
// .geo.dat file holding the zone polygons clipped to that leaf. Quads missing from
// the tree are open sea. A zone's coverage is the union of its clipped pieces and
// of the whole leaves that list it; both kinds are written here, the whole leaves
// as rectangles with the leaf bounds computed exactly as geo-tz's own lookup does.
//
// Usage: node extract-zones.js OUTPUT_DIR
// Writes OUTPUT_DIR/zones.json (the zone names, index 0 unused) and
// OUTPUT_DIR/zone-pieces.geojsons (one feature per line, property "z" = index).
'use strict';

const fs = require('fs');
const path = require('path');
const Pbf = require('pbf');
const geobuf = require('geobuf');

const outDir = process.argv[2];
if (!outDir) {
    console.error('usage: extract-zones.js OUTPUT_DIR');
    process.exit(2);
}

const dataDir = path.join(__dirname, 'node_modules', 'geo-tz', 'data');
const index = JSON.parse(fs.readFileSync(path.join(dataDir, 'timezones.geojson.index.json'), 'utf8'));
const datFd = fs.openSync(path.join(dataDir, 'timezones.geojson.geo.dat'), 'r');

// Zone indexes are shifted by one so that 0 can mean "no zone" in the rasters.
const zoneIndex = new Map(index.timezones.map((name, i) => [name, i + 1]));
// Written under temporary names and renamed at the end, so that a reader never
// sees a half-written file.
const zonesPath = path.join(outDir, 'zones.json');
const piecesPath = path.join(outDir, 'zone-pieces.geojsons');
fs.writeFileSync(zonesPath + '.tmp', JSON.stringify([''].concat(index.timezones)) + '\n');

const out = fs.openSync(piecesPath + '.tmp', 'w');
let pieces = 0;
let rects = 0;

function writeFeature(z, geometry) {
    fs.writeSync(out, JSON.stringify({ type: 'Feature', properties: { z }, geometry }) + '\n');
}

function rectangle(q) {
    return {
        type: 'Polygon',
        coordinates: [[[q.left, q.bottom], [q.right, q.bottom], [q.right, q.top],
                       [q.left, q.top], [q.left, q.bottom]]],
    };
}

// Child bounds follow geo-tz's descent: 'a' north-east, 'b' north-west,
// 'c' south-west, 'd' south-east of the midpoint.
function child(q, key) {
    const c = { top: q.top, bottom: q.bottom, left: q.left, right: q.right };
    if (key === 'a') { c.bottom = q.midLat; c.left = q.midLon; }
    else if (key === 'b') { c.bottom = q.midLat; c.right = q.midLon; }
    else if (key === 'c') { c.top = q.midLat; c.right = q.midLon; }
    else { c.top = q.midLat; c.left = q.midLon; }
    c.midLat = (c.top + c.bottom) / 2;
    c.midLon = (c.left + c.right) / 2;
    return c;
}

function walk(node, q) {
    for (const key of ['a', 'b', 'c', 'd']) {
        const sub = node[key];
        if (sub === undefined) continue;
        const cq = child(q, key);
        if (Array.isArray(sub)) {
            for (const i of sub) {
                writeFeature(i + 1, rectangle(cq));
                ++rects;
            }
        } else if (typeof sub.pos === 'number' && sub.len) {
            const buf = Buffer.alloc(sub.len);
            if (fs.readSync(datFd, buf, 0, sub.len, sub.pos) !== sub.len)
                throw new Error('short read from geo.dat');
            const collection = geobuf.decode(new Pbf(buf));
            for (const f of collection.features) {
                const z = zoneIndex.get(f.properties.tzid);
                if (z === undefined) throw new Error('unknown zone ' + f.properties.tzid);
                writeFeature(z, f.geometry);
                ++pieces;
            }
        } else {
            walk(sub, cq);
        }
    }
}

walk(index.lookup, { top: 89.9999, bottom: -89.9999, left: -179.9999, right: 179.9999, midLat: 0, midLon: 0 });
fs.closeSync(out);
fs.renameSync(zonesPath + '.tmp', zonesPath);
fs.renameSync(piecesPath + '.tmp', piecesPath);
console.log(`zones: ${index.timezones.length}, clipped pieces: ${pieces}, whole leaves: ${rects}`);
