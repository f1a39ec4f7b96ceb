// Times two zone-lookup peers on the points that lyi18n_bench_zones wrote, and compares
// their answers with ours:
//   geo-tz (full data set, exact polygons; the source of our tables), all features
//     loaded into memory first (its fastest mode);
//   @photostructure/tz-lookup, a compact approximate index.
// Usage: node zone-peers.mjs <points.tsv> [ours.json]
//   points.tsv  "latitude<TAB>longitude<TAB>our zone" lines
//   ours.json   Google Benchmark JSON output of the same run, for the speed ratios
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { find, preCache } from 'geo-tz/all';
import tzlookup from '@photostructure/tz-lookup';

const [pointsFile, oursFile] = process.argv.slice(2);
if (!pointsFile) {
    console.error('usage: node zone-peers.mjs <points.tsv> [ours.json]');
    process.exit(1);
}

const lines = readFileSync(pointsFile, 'utf8').split('\n').filter((line) => line.length > 0);
const latitudes = new Float64Array(lines.length);
const longitudes = new Float64Array(lines.length);
const ours = new Array(lines.length);
lines.forEach((line, i) => {
    const [lat, lon, zone] = line.split('\t');
    latitudes[i] = Number(lat);
    longitudes[i] = Number(lon);
    ours[i] = zone ?? '';
});
const count = lines.length;

// Median of five timed passes over all points, after one untimed pass.
function time(lookup) {
    const answers = new Array(count);
    for (let i = 0; i < count; ++i)
        answers[i] = lookup(latitudes[i], longitudes[i]);
    const passes = [];
    for (let pass = 0; pass < 5; ++pass) {
        const start = performance.now();
        for (let i = 0; i < count; ++i)
            answers[i] = lookup(latitudes[i], longitudes[i]);
        passes.push(((performance.now() - start) * 1e6) / count);
    }
    passes.sort((a, b) => a - b);
    return { nsPerLookup: passes[2], answers };
}

// The sea outside territorial waters: the peers answer an "Etc/GMT" zone, we answer none.
const isSea = (zone) => !zone || zone.startsWith('Etc/');

function agreement(name, answers, matches) {
    const tally = { same: 0, other: 0, oursInSeaOfPeer: 0, bothNone: 0, oursNone: 0 };
    for (let i = 0; i < count; ++i) {
        const peer = answers[i];
        if (ours[i]) {
            if (matches(peer, ours[i]))
                ++tally.same;
            else if ([].concat(peer).every(isSea))
                ++tally.oursInSeaOfPeer;
            else
                ++tally.other;
        } else if ([].concat(peer).every(isSea)) {
            ++tally.bothNone;
        } else {
            ++tally.oursNone;
        }
    }
    const share = (n) => `${n} (${((100 * n) / count).toFixed(3)}%)`;
    console.log(`${name}:`);
    console.log(`  same zone                         ${share(tally.same)}`);
    console.log(`  both no zone (sea)                ${share(tally.bothNone)}`);
    console.log(`  we: no zone, peer: a zone         ${share(tally.oursNone)}`);
    console.log(`  we: a zone, peer: sea             ${share(tally.oursInSeaOfPeer)}`);
    console.log(`  another zone                      ${share(tally.other)}`);
    if (tally.same + tally.other)
        console.log(`  where both name a land zone, same: ${((100 * tally.same) / (tally.same + tally.other)).toFixed(3)}%`);
}

let oursNs = null;
if (oursFile) {
    const report = JSON.parse(readFileSync(oursFile, 'utf8'));
    const median = (name) => {
        const runs = report.benchmarks.filter((b) => b.run_name === name);
        const pick = runs.find((b) => b.aggregate_name === 'median') ?? runs[0];
        if (!pick)
            return null;
        const scale = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[pick.time_unit] ?? 1;
        return pick.real_time * scale;
    };
    oursNs = {
        zone: median('BM_TimeZoneFromLocation'),
        subdivision: median('BM_SubdivisionFromLocation'),
    };
}

console.log(`${count} points`);
const cacheStart = performance.now();
preCache();
console.log(`geo-tz preCache: ${(performance.now() - cacheStart).toFixed(0)} ms`);

const geo = time((lat, lon) => find(lat, lon));
const tzl = time((lat, lon) => tzlookup(lat, lon));

console.log('');
console.log('Speed (median of five passes):');
const row = (name, ns) =>
    console.log(`  ${name.padEnd(36)}${ns.toFixed(1).padStart(10)} ns/lookup` +
        (oursNs && oursNs.zone ? `   ${(ns / oursNs.zone).toFixed(1)}x ours` : ''));
if (oursNs && oursNs.zone)
    console.log(`  ${'LyTimeZone::fromLocation'.padEnd(36)}${oursNs.zone.toFixed(1).padStart(10)} ns/lookup`);
if (oursNs && oursNs.subdivision)
    console.log(`  ${'LyCountrySubdivision::fromLocation'.padEnd(36)}${oursNs.subdivision.toFixed(1).padStart(10)} ns/lookup`);
row('geo-tz find (all)', geo.nsPerLookup);
row('tz-lookup', tzl.nsPerLookup);

console.log('');
console.log('Agreement with our zones:');
agreement('geo-tz (any of its answers)', geo.answers, (peer, zone) => peer.includes(zone));
agreement('tz-lookup', tzl.answers, (peer, zone) => peer === zone);
