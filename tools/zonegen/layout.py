"""The byte layouts of the generated tables, in one place.

Every record the generator writes is packed from these definitions, the checks and
the look-ups the report runs read them back through them, and the C++ header
`localedata/generated/lyzonelayout_p.h` is written from them, so that the library
reads exactly what was written. All fields are little-endian and packed without gaps.
"""

import struct

from common import GRID, LAT_MAX, LAT_MIN, LON_MAX, LON_MIN, MAX_PROPERTIES

_FORMAT = {'u8': 'B', 'u16': 'H', 'u32': 'I'}
_SIZE = {'u8': 1, 'u16': 2, 'u32': 4}


class Record:
    """A fixed-size record: named fields of u8, u16 or u32 in order."""

    def __init__(self, name, comment, fields):
        self.name = name
        self.comment = comment
        self.fields = fields
        self.offset = {}
        pos = 0
        for field, kind, _ in fields:
            self.offset[field] = pos
            pos += _SIZE[kind]
        self.size = pos
        self._struct = struct.Struct('<' + ''.join(_FORMAT[k] for _, k, _ in fields))

    def pack(self, *values):
        return self._struct.pack(*values)

    def unpack(self, data, at=0):
        return self._struct.unpack_from(data, at)

    def records(self, data):
        return [self._struct.unpack_from(data, i) for i in range(0, len(data), self.size)]


# The grid's tables.
COUNTRY_ZONE = Record('countryZone', 'a country with exactly one zone', [
    ('key', 'u16', 'alpha-2 key'),
    ('zone', 'u16', 'zone name offset'),
])
SUBDIVISION_ZONE = Record('subdivisionZone', 'one zone of a subdivision', [
    ('key', 'u32', 'subdivision key (country key << 16 | base-37 part)'),
    ('zone', 'u16', 'zone name offset'),
])
PROPERTY = Record('property', 'a spatial property', [
    ('zoneAndPart', 'u32', 'zone name offset | base-37 subdivision part << 16'),
    ('country', 'u16', 'alpha-2 key, 0 for none'),
])
INDEX = Record('index', 'a run of cells sharing a property', [
    ('codeAndHigh', 'u32', 'first cell code of the run | property index bits 8-11 << 28'),
    ('low', 'u8', 'property index bits 0-7'),
])
CELL_CODE_BITS = 22
CELL_CODE_MASK = (1 << CELL_CODE_BITS) - 1
PROPERTY_HIGH_SHIFT = 28
PROPERTY_INDEX_BITS = 12
assert MAX_PROPERTIES == 1 << PROPERTY_INDEX_BITS

# The precise layer.
PRECISE_AREA = Record('preciseArea', 'an area: a zone, or the part of a zone, with one country', [
    ('zone', 'u16', 'zone name offset'),
    ('country', 'u16', 'alpha-2 key, 0 for none'),
    ('firstValue', 'u16', 'number of the country\'s first subdivision value'),
    ('endValue', 'u16', 'one past the number of its last'),
])
PRECISE_VALUE = Record('preciseValue', 'a subdivision value: a country and a subdivision of it, or none', [
    ('key', 'u32', 'country key << 16 | base-37 subdivision part (0: none)'),
])
PRECISE_HEADER = Record('preciseHeader', 'the start of a precise record', [
    ('defaultArea', 'u16', 'area number of the cell outside every area polygon (NO_AREA: none)'),
    ('areaPolygons', 'u8', 'number of area polygons'),
    ('groups', 'u8', 'number of country groups'),
])
PRECISE_GROUP = Record('preciseGroup', 'the subdivisions of one country in a precise record', [
    ('defaultValue', 'u16', 'subdivision value number outside every polygon of the group; its country is the group\'s'),
    ('polygons', 'u8', 'number of subdivision polygons'),
])
PRECISE_POLYGON = Record('precisePolygon', 'the start of a polygon', [
    ('value', 'u16', 'area number, or subdivision value number'),
    ('count', 'u8', 'vertex count, or LONG_COUNT and a u16 count after it'),
])
LONG_COUNT = 255
NO_AREA = 0xFFFF
QUANT = 255           # vertex coordinates 0..QUANT across a cell
VERTEX_SCALE = 257    # a vertex coordinate times this is in the point's units, 0..65535
POINT_UNITS = 65536   # a point's coordinates in a cell, 0..POINT_UNITS - 1
EDGES_PER_RUN = 16
assert QUANT * VERTEX_SCALE == POINT_UNITS - 1


def header_text(header_lines):
    """The C++ header of the layouts, constants of a namespace LyZoneLayout."""
    out = ['// ' + line for line in header_lines]
    out += [
        '',
        '#ifndef LYZONELAYOUT_P_H',
        '#define LYZONELAYOUT_P_H',
        '',
        '//',
        '//  W A R N I N G',
        '//  -------------',
        '//',
        '// This file is not part of the LyI18n API. It may change from version to version',
        '// without notice, or even be removed.',
        '//',
        '',
        '// The layouts of the generated zone tables (lyzonedata.cpp, lylocationdata.cpp):',
        '// record sizes and field offsets, little-endian and packed, and the constants of',
        '// the grid and the precise layer. The readers take them from here only.',
        '',
        '#include <QtGlobal>',
        '',
        'namespace LyZoneLayout',
        '{',
        '// The grid: %d x %d cells over latitude [%g, %g) and longitude [%g, %g).' % (
            GRID, GRID, LAT_MIN, LAT_MAX, LON_MIN, LON_MAX),
        'constexpr float minLatitude = %.1ff;' % LAT_MIN,
        'constexpr float maxLatitude = %.1ff;' % LAT_MAX,
        'constexpr float minLongitude = %.1ff;' % LON_MIN,
        'constexpr float maxLongitude = %.1ff;' % LON_MAX,
        'constexpr quint32 gridSize = %d;' % GRID,
        'constexpr int cellCodeBits = %d;' % CELL_CODE_BITS,
        'constexpr quint32 cellCodeMask = 0x%X;' % CELL_CODE_MASK,
        'constexpr int propertyHighShift = %d;' % PROPERTY_HIGH_SHIFT,
        'constexpr quint32 maxProperties = %d;' % MAX_PROPERTIES,
        '',
        '// The precise layer: vertices in 0..%d across a cell, a point in 0..%d.' % (QUANT, POINT_UNITS - 1),
        'constexpr int vertexSteps = %d;' % QUANT,
        'constexpr qint32 vertexScale = %d;' % VERTEX_SCALE,
        'constexpr double pointUnits = %d.0;' % POINT_UNITS,
        'constexpr quint32 edgesPerRun = %d;' % EDGES_PER_RUN,
        'constexpr quint32 longCount = %d;' % LONG_COUNT,
        'constexpr quint32 noArea = 0x%X;' % NO_AREA,
    ]
    for rec in (COUNTRY_ZONE, SUBDIVISION_ZONE, PROPERTY, INDEX, PRECISE_AREA, PRECISE_VALUE, PRECISE_HEADER,
                PRECISE_GROUP, PRECISE_POLYGON):
        out.append('')
        out.append('// %s%s: %s.' % (rec.name[0].upper(), rec.name[1:], rec.comment))
        out.append('constexpr int %sSize = %d;' % (rec.name, rec.size))
        for field, kind, comment in rec.fields:
            out.append('constexpr int %s%s%sOffset = %d; // %s: %s' % (
                rec.name, field[0].upper(), field[1:], rec.offset[field], kind, comment))
    out += ['} // namespace LyZoneLayout', '', '#endif // LYZONELAYOUT_P_H', '']
    return '\n'.join(out)
