"""Assignment: which feature of each layer owns each grid cell, and the zone lists."""

import collections
import math

import numpy as np

from common import GRID, cell_weights, subdivision_key


def leaders(cells, ids, counts):
    """Per cell, the id with the largest count (the smallest id on ties)."""
    order = np.lexsort((ids, -counts, cells))
    c = cells[order]
    first = np.concatenate(([True], c[1:] != c[:-1])) if len(c) else np.zeros(0, dtype=bool)
    sel = order[first]
    return cells[sel], ids[sel], counts[sel]


def group_sums(key, values):
    u, inv = np.unique(key, return_inverse=True)
    return u, np.bincount(inv, weights=values)


def cell_statistics(gathered, admin, areas):
    """Per cell and layer: the feature holding most of the layer's samples there,
    its share of them and the layer's covered area; plus, for the zone lists, how
    much of the leading country's (and subdivision's) samples the leading zone
    takes, and the joint zone/country and zone/subdivision areas everywhere.

    A sample's zone and country are those of its area; its subdivision is that of its
    admin-1 feature where the feature is the area's country's, and none where the
    admin-1 border lies off the accurate one (the strip between the two lines)."""
    countries = sorted({c for c in admin.country if c} | {c for c in areas.country if c})
    subdivisions = sorted({s for s in admin.subdivision if s})
    country_id = {c: i + 1 for i, c in enumerate(countries)}
    sub_id = {s: i + 1 for i, s in enumerate(subdivisions)}
    f_country = np.array([0] + [country_id.get(c, 0) for c in admin.country[1:]], dtype=np.int64)
    f_sub = np.array([0] + [sub_id.get(s, 0) for s in admin.subdivision[1:]], dtype=np.int64)
    sub_country = np.array([0] + [country_id[s[:2]] for s in subdivisions], dtype=np.int64)
    pad = [0] * (65536 - len(areas.zone))
    area_zone = np.array(areas.zone + pad, dtype=np.int64)
    area_country = np.array([country_id.get(c, 0) for c in areas.country] + pad, dtype=np.int64)

    key = gathered['key']
    samples = gathered['ss'] ** 2
    m = gathered['count'].astype(np.float64)
    cell = key >> 32
    ar = (key >> 16) & 0xFFFF
    z = area_zone[ar]
    a = key & 0xFFFF
    # Land outside every zone polygon keeps its admin-1 country.
    cty = np.where(ar > 0, area_country[ar], f_country[a])
    sub = np.where(sub_country[f_sub[a]] == cty, f_sub[a], 0)

    n_cells = GRID * GRID
    w = cell_weights(np.arange(n_cells))
    c = {}

    def layer(name, mask, ids, total):
        """Leading feature, its share of `total` samples and the covered area."""
        u, s = group_sums(cell[mask] * 65536 + ids[mask], m[mask])
        lc, lid, lm = leaders(u >> 16, u & 0xFFFF, s)
        c[name] = np.zeros(n_cells, dtype=np.int32)
        c[name + '_share'] = np.zeros(n_cells, dtype=np.float32)
        c[name + '_cover'] = np.zeros(n_cells, dtype=np.float32)
        c[name][lc] = lid
        c[name + '_share'][lc] = lm / total[lc]
        covered = np.bincount(cell[mask], weights=m[mask], minlength=n_cells)
        c[name + '_cover'][lc] = w[lc] * covered[lc] / samples
        return lc, lid, lm

    ztotal = np.bincount(cell[z > 0], weights=m[z > 0], minlength=n_cells)
    # A country's share is of all samples in an area or on land, so that an area of no
    # country (Kosovo) still makes a cell mixed; a subdivision's of all admin-1
    # samples, so that a feature without a usable code does.
    covered = (ar > 0) | (a > 0)
    ctotal = np.bincount(cell[covered], weights=m[covered], minlength=n_cells)
    atotal = np.bincount(cell[a > 0], weights=m[a > 0], minlength=n_cells)
    layer('zone', z > 0, z, ztotal)
    cc, cid, cm = layer('country', cty > 0, cty, ctotal)
    sc, sid, sm = layer('sub', sub > 0, sub, atotal)

    def joint(name, owner, lc, lid, lm):
        """The leading zone's share of the leading owner's samples, and that area."""
        mask = (z > 0) & (owner > 0)
        u, s = group_sums((cell[mask] << 32) | (owner[mask] << 16) | z[mask], m[mask])
        lead_zone = c['zone'].astype(np.int64)
        has = lead_zone[lc] > 0
        lc, lid, lm = lc[has], lid[has], lm[has]
        want = (lc << 32) | (lid << 16) | lead_zone[lc]
        pos = np.minimum(np.searchsorted(u, want), len(u) - 1)
        jm = np.where(u[pos] == want, s[pos], 0.0)
        c[name] = np.zeros(n_cells, dtype=np.float32)
        c[name + '_area'] = np.zeros(n_cells, dtype=np.float32)
        c[name][lc] = jm / lm
        c[name + '_area'][lc] = w[lc] * jm / samples
        # Joint areas everywhere, for the lists of countries that own no cell.
        up, tot = group_sums(u & 0xFFFFFFFF, s * w[u >> 32] / samples)
        return {(int(p >> 16), int(p & 0xFFFF)): float(t) for p, t in zip(up, tot)}

    c['all_country'] = joint('joint_country', cty, cc, cid, cm)
    c['all_sub'] = joint('joint_sub', sub, sc, sid, sm)
    c['countries'] = countries
    c['subdivisions'] = subdivisions
    c['sub_country'] = sub_country
    return c


# Thresholds at which the report shows the estimated trade between unknown and wrong.
THRESHOLD_CANDIDATES = [0.75, 0.8, 0.85, 0.88, 0.9, 0.91, 0.92, 0.93, 0.94, 0.95, 0.96, 0.97, 0.98, 0.99, 0.995, 0.999]
WRONG_TARGETS = {'zone': 0.0005, 'country': 0.0005, 'sub': 0.001}
# The estimate of wrong answers is kept this many standard deviations of the
# measurement below the target, so that the measured share (a binomial count
# over the report's test points) stays within the target.
WRONG_MARGIN_SIGMAS = 3.0
OWNERSHIP_SHARE = 0.95


class ThresholdCurve:
    """Estimated unknown and wrong shares of a layer as cells are kept in order of
    their leading feature's share, highest first. A kept cell is expected to
    answer wrong for the rest of its covered area, a cell not kept answers "not
    known" for all of it. Every cell at one share trades wrong for unknown at the
    same rate, so among them the cells of features that lead more cells come
    first: they are the least likely to need a property of their own."""

    def __init__(self, share, cover, lead):
        cells = np.nonzero(cover > 0)[0]
        s = share[cells].astype(np.float64)
        size = np.bincount(lead[cells])[lead[cells]]
        order = np.lexsort((cells, -size, -s))
        self.cells, self.s = cells[order], s[order]
        a = cover[self.cells].astype(np.float64)
        total = a.sum()
        self.wrong = np.cumsum(a * (1 - self.s)) / total    # keeping cells 0..i
        self.kept = np.cumsum(a) / total

    def at(self, t):
        """Unknown and wrong shares when every cell whose share reaches t is kept."""
        n = int(np.searchsorted(-self.s, -t, side='right'))
        return (1.0 - self.kept[n - 1], self.wrong[n - 1]) if n else (1.0, 0.0)

    def choose(self, bound, n_cells):
        """The most cells whose estimated wrong share stays within bound."""
        n = int(np.searchsorted(self.wrong, bound, side='right'))
        keep = np.zeros(n_cells, dtype=bool)
        keep[self.cells[:n]] = True
        last = self.s[n - 1]
        at_last = self.s == last
        return keep, dict(share=last, unknown=1.0 - self.kept[n - 1], wrong=self.wrong[n - 1],
                          kept_at_share=int(at_last[:n].sum()), cells_at_share=int(at_last.sum()))


def wrong_bound(target, points):
    return target - WRONG_MARGIN_SIGMAS * math.sqrt(target * (1 - target) / points)


def choose_cells(c, points):
    """Per layer, the cells that answer: the most whose expected wrong answers,
    estimated from the samples, stay within the target less the margin, which
    leaves the fewest unknown cells."""
    keep, chosen, curves = {}, {}, {}
    for layer in ('zone', 'country', 'sub'):
        curve = ThresholdCurve(c[layer + '_share'], c[layer + '_cover'], c[layer])
        curves[layer] = curve
        keep[layer], chosen[layer] = curve.choose(wrong_bound(WRONG_TARGETS[layer], points), GRID * GRID)
        chosen[layer]['bound'] = wrong_bound(WRONG_TARGETS[layer], points)
    return keep, chosen, curves


def zone_territories(zones, qt, iso, countries):
    """Per zone number, the country number (in `countries`) of the territory Qt
    gives the zone, as LyTimeZone::country reports it: 0 where that is no country
    (no territory, one iso-codes does not list, or Asia/Bangkok, which serves
    several countries), -1 for a country that no admin-1 feature has."""
    cid = {c: i + 1 for i, c in enumerate(countries)}
    result = np.zeros(65536, dtype=np.int64)
    for zi, name in enumerate(zones):
        territory = qt.get(name, (False, ''))[1]
        if zi and name != 'Asia/Bangkok' and territory in iso.countries:
            result[zi] = cid.get(territory, -1)
    return result


def assign(c, keep, territory):
    """Cell values from the leading features, and the areas the zone lists use.

    A cell never answers a zone and a country that contradict each other: where
    the zone's country (Qt's territory of it) is another than the cell's
    country, the cell answers no zone and keeps its country and subdivision.
    Those are disputed areas that the two sources give to different sides
    (Aksai Chin, Abkhazia, Abyei, Halaib), border cells where they draw a border
    apart, and outlying islands whose zone is another country's (Midway,
    Johnston Atoll); neither answer can be called right there, and a lookup that
    gave both would contradict itself. The country is kept rather than the zone
    because the country layer has the tighter unknown target and the subdivision
    depends on it. This runs before the zone lists and the territorial waters
    are worked out, so a zone owns no cell of a country it is not Qt's zone of."""
    zone = np.where(keep['zone'], c['zone'], 0).astype(np.int64)
    country = np.where(keep['country'], c['country'], 0).astype(np.int64)
    sub = np.where(keep['sub'], c['sub'], 0).astype(np.int64)
    sub = np.where(c['sub_country'][sub] == country, sub, 0)
    weight = np.maximum(np.maximum(c['zone_cover'], c['country_cover']), c['sub_cover']).astype(np.float64)

    contradicts = (zone > 0) & (country > 0) & (territory[zone] != 0) & (territory[zone] != country)
    pairs, counts = np.unique(zone[contradicts] * 65536 + country[contradicts], return_counts=True)
    contradictions = {(int(p >> 16), int(p & 0xFFFF)): int(n) for p, n in zip(pairs, counts)}
    contradiction_share = float(c['zone_cover'][contradicts].sum() / c['zone_cover'].sum())
    zone = np.where(contradicts, 0, zone)

    # A zone owns a cell of a country (or subdivision) where it has the cell and also
    # covers nearly all of that country's part of the cell.
    def owned(owner, joint, area):
        m = (zone > 0) & (owner > 0) & (joint >= OWNERSHIP_SHARE)
        keys = owner[m] * 65536 + zone[m]
        uk, inv = np.unique(keys, return_inverse=True)
        sums = np.bincount(inv, weights=area[m].astype(np.float64))
        return {(int(k >> 16), int(k & 0xFFFF)): float(s) for k, s in zip(uk, sums)}

    own_country = owned(country, c['joint_country'], c['joint_country_area'])
    own_sub = owned(sub, c['joint_sub'], c['joint_sub_area'])
    assert not ((zone > 0) & (country > 0) & (territory[zone] != 0) & (territory[zone] != country)).any()
    return dict(cell_zone=zone.reshape(GRID, GRID), cell_country=country.reshape(GRID, GRID),
                cell_sub=sub.reshape(GRID, GRID), cell_weight=weight.reshape(GRID, GRID),
                countries=c['countries'], subdivisions=c['subdivisions'],
                own_country=own_country, own_sub=own_sub,
                contradictions=contradictions, contradiction_share=contradiction_share,
                all_country=c['all_country'], all_sub=c['all_sub'])



class ZoneLists:
    """The zones of each country and subdivision, and which table lists them."""

    def __init__(self, country_lists, country_fallbacks, sub_lists, sub_fallbacks, parents, raw_country_lists, zones):
        self.country_lists = country_lists
        self.country_fallbacks = country_fallbacks
        self.sub_lists = sub_lists
        self.sub_fallbacks = sub_fallbacks
        self.parents = parents
        self.raw_country_lists = raw_country_lists   # before tzdata's check
        self.notes = []
        # A country with several zones is listed through its subdivisions; one without
        # any subdivision iso-codes knows in the data keeps its main zone in the
        # country table rather than answering nothing.
        self.single = {c: lst for c, lst in country_lists.items() if len(lst) == 1}
        self.multi = {c for c, lst in country_lists.items() if len(lst) > 1}
        for c in sorted(self.multi):
            if not any(s[:2] == c for s in sub_lists):
                self.notes.append('%s has several zones (%s) but no subdivision to list them under; it lists only %s.'
                                  % (c, ', '.join(zones[z] for z in country_lists[c]), zones[country_lists[c][0]]))
                self.single[c] = country_lists[c][:1]
                self.multi.discard(c)
        self.listed_subdivisions = sorted((s for s in sub_lists if s[:2] in self.multi), key=subdivision_key)
        self.sub_countries = {s[:2] for s in self.listed_subdivisions}
        self.subdivision_records = sum(len(sub_lists[s]) for s in self.listed_subdivisions)

    def of_country(self, code, zones):
        """The zone names the library lists for a country."""
        if code in self.single:
            return [zones[self.single[code][0]]]
        seen = []
        if code in self.multi:
            for s in self.listed_subdivisions:
                if s[:2] == code:
                    for z in self.sub_lists[s]:
                        if zones[z] not in seen:
                            seen.append(zones[z])
        return seen

    def of_subdivision(self, code, zones):
        if code[:2] in self.multi:
            return [zones[z] for z in self.sub_lists.get(code, [])]
        return [zones[self.single[code[:2]][0]]] if code[:2] in self.single else []


def zone_lists(stats, zones, iso, zone_countries):
    """Zones per country and per subdivision, most area first. A zone is listed
    where it owns cells; a country or subdivision that owns no cell at all (too
    small for the grid) falls back to the zone covering most of it."""
    countries, subdivisions = stats['countries'], stats['subdivisions']

    def ranked(own, everywhere, names):
        lists, fallbacks = {}, []
        per_owner = collections.defaultdict(dict)
        for (o, z), area in own.items():
            per_owner[o][z] = area
        per_owner_all = collections.defaultdict(dict)
        for (o, z), area in everywhere.items():
            per_owner_all[o][z] = area
        for o in sorted(set(per_owner) | set(per_owner_all)):
            d = per_owner.get(o)
            if d:
                lists[names[o - 1]] = [z for z, _ in sorted(d.items(), key=lambda kv: (-kv[1], zones[kv[0]]))]
            else:
                d = per_owner_all[o]
                best = min(d.items(), key=lambda kv: (-kv[1], zones[kv[0]]))[0]
                lists[names[o - 1]] = [best]
                fallbacks.append(names[o - 1])
        return lists, fallbacks

    country_lists, country_fallbacks = ranked(stats['own_country'], stats['all_country'], countries)
    sub_lists, sub_fallbacks = ranked(stats['own_sub'], stats['all_sub'], subdivisions)

    # Where the boundary data put a zone inside another country's border (disputed
    # areas, exclaves drawn differently), tzdata says whose zone it is: a list keeps
    # only zones tzdata gives its country, or gives to nobody, unless that would
    # leave it empty.
    raw_country_lists = {c: list(lst) for c, lst in country_lists.items()}
    for lists in (country_lists, sub_lists):
        for code, lst in lists.items():
            keep = [z for z in lst if not zone_countries.get(zones[z]) or code[:2] in zone_countries[zones[z]]]
            if keep:
                lists[code] = keep

    # Parent subdivisions (regions above provinces, say) collect their children's zones.
    area_of = collections.defaultdict(lambda: collections.defaultdict(float))
    for (s, z), area in stats['own_sub'].items():
        code = subdivisions[s - 1]
        parent = iso.parent(code)
        seen = set()
        while parent and parent not in seen:
            seen.add(parent)
            area_of[parent][z] += area
            parent = iso.parent(parent)
    parent_lists = {}
    for code, d in area_of.items():
        if code not in sub_lists:
            parent_lists[code] = [z for z, _ in sorted(d.items(), key=lambda kv: (-kv[1], zones[kv[0]]))]
    sub_lists.update(parent_lists)
    return ZoneLists(country_lists, country_fallbacks, sub_lists, sub_fallbacks, sorted(parent_lists),
                     raw_country_lists, zones)


