"""What the stages hand each other: one typed result per stage, and the run that
holds them all for the report."""

from dataclasses import dataclass, field
from typing import Any, Dict, List, Optional, Tuple


@dataclass
class Inputs:
    """The sources as read (sources.py, areas.py)."""
    versions: Dict[str, str]
    zones: List[str]                  # zone names by zone number, 0 unused
    qt: Dict[str, Tuple[bool, str]]   # zone name -> (Qt knows it, Qt's territory)
    iso: Any                          # sources.IsoCodes
    admin: Any                        # sources.Admin1
    zone_countries: Dict[str, set]    # tzdata's countries per zone name
    priority: Dict[int, int]          # zone number -> rank under the overlap rule (0 wins)
    overlaps: List[Tuple[int, int, float]]
    areas: Any                        # areas.Areas
    places_path: Optional[str]


@dataclass
class Grid:
    """Which value owns each grid cell (assign.py), the zone lists and the merges."""
    chosen: Dict[str, dict]
    curves: Dict[str, Any]
    stats: Dict[str, Any]
    contradiction_share: float
    contradictions: List[Tuple[str, int]]
    lists: Any                        # assign.ZoneLists
    merge: Any                        # common.MergeWeights


@dataclass
class GridTables:
    """The grid's tables as bytes (tables.py)."""
    names: List[str]
    offsets: Dict[str, int]
    no_zone: int
    blob: bytes
    ctab: bytes
    stab: bytes
    ptab: bytes
    itab: bytes
    properties: Any                   # tables.Properties
    starts: Any

    @property
    def size(self):
        return len(self.blob) + len(self.ctab) + len(self.stab) + len(self.ptab) + len(self.itab)


@dataclass
class Evaluation:
    """The measurements of the report (report.py, places.py)."""
    grid: Dict[str, tuple]            # layer -> (points, right, unknown, wrong), uniform points
    precise: Dict[str, tuple]
    border: Dict[str, Dict[str, Dict[str, tuple]]]
    agree: tuple
    off_grid: List[Tuple[str, bool]]
    places: Any = None                # places.PlaceResult
    place_count: int = 0
    place_versions: str = ''
    unlisted_codes: List[str] = field(default_factory=list)
    sources_on_places: Dict[str, dict] = field(default_factory=dict)


@dataclass
class Run:
    args: Any
    inputs: Inputs
    grid: Grid
    tables: GridTables
    precise: Any                      # precise.PreciseTables
    precise_counts: Dict[str, int]
    evaluation: Evaluation
    notes: List[str]
