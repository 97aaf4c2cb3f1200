// The base memory image of the classic start (data/start/DEFAULT.mem).
//
// Layout: the data segment at image byte 0x2D870 holds the variables and
// tables; the buffers behind the far pointers are blocks of the memory
// manager's heap, which starts right after the data segment (segment
// 0x3D87) and ends at segment 0xA000, the top of conventional memory. Each
// block is a slot in use, named after what it holds; the track check's work
// memory is taken right after the last one. The far pointer to the object
// blocks addresses D000:0000, a zero area above the heap whose record flags
// the race start clears.
//
// The places of the classic game come from the memory map; the sample set
// itself chooses only where the memory manager's slot table lies.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rivlox/memory_map.hpp"
#include "sample_parts.hpp"

namespace sample {

namespace {

using rivlox::FarPtr;
using rivlox::MemorySlot;
namespace ds = rivlox::ds;

constexpr std::uint16_t kHeapSegment = 0x3D87;  // the first paragraph after the data segment
constexpr std::uint16_t kMemoryTop = 0xA000;
// The sample set's slot table: 40 slots and the end slot.
constexpr int kSlots = 40;
constexpr rivlox::DsRecordTable<MemorySlot, kSlots + 1> kSlotTable{0x4822};
constexpr std::uint32_t kSlotSize = MemorySlot::kSize;

std::uint16_t paragraphs(std::uint32_t bytes) { return std::uint16_t((bytes + 15) / 16); }

class Heap {
public:
    explicit Heap(ImageWriter& w) : w_(w) {}

    // A block of the heap in a slot of its own; returns its segment.
    std::uint16_t block(const char* name, std::uint32_t bytes) {
        const std::uint16_t segment = next_;
        const std::uint16_t size = paragraphs(bytes);
        w_.claim_linear(std::uint32_t(segment) * 16, std::uint32_t(size) * 16, std::string("heap block ") + name);
        using namespace rivlox::memory_slot;
        const rivlox::DsRecord<MemorySlot> slot = kSlotTable[used_];
        for (std::uint32_t k = 0; k < kName.kCount; ++k) {
            const char c = k < std::char_traits<char>::length(name) ? name[k] : 0;
            rivlox::ds_set(w_.image(), slot[kName[k]], std::uint8_t(c));
        }
        rivlox::ds_set(w_.image(), slot[kParagraphs], size);
        rivlox::ds_set(w_.image(), slot[kSegment], segment);
        rivlox::ds_set(w_.image(), slot[kState], 2);
        ++used_;
        next_ = std::uint16_t(next_ + size);
        return segment;
    }

    // The slot table's variables; the slots above the ones in use are free
    // and bound the memory at its top.
    void finish() {
        w_.claim_ds(kSlotTable.offset, kSlotSize * (kSlots + 1), "memory manager slots");
        for (int i = used_; i <= kSlots; ++i)
            rivlox::ds_set(w_.image(), kSlotTable[i][rivlox::memory_slot::kSegment], kMemoryTop);
        w_.put(ds::kFirstSlot, kSlotTable[0].offset, "first slot");
        w_.put(ds::kTopSlot, kSlotTable[used_ - 1].offset, "top slot");
        w_.put(ds::kFirstCached, kSlotTable[used_].offset, "first cached slot");
        w_.put(ds::kTableEnd, kSlotTable[kSlots].offset, "end of the slot table");
        w_.put(ds::kHighestEnd, next_, "highest end segment");
    }

private:
    ImageWriter& w_;
    std::uint16_t next_ = kHeapSegment;
    int used_ = 0;
};

std::vector<int> table(int n, int (*f)(int)) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(f(i));
    return v;
}

// Data-segment places that the track set-up, the track check, the race
// start and the surface query write: claimed first, so that no table of the
// sample set can lie under them.
void claim_race_variables(ImageWriter& w) {
    using namespace rivlox;
    w.claim(ds::kRaceSetup, "race set-up block");
    w.claim(ds::kRaceSetupCopy, "race set-up copy");
    w.claim(ds::kPlayerRecord, "player car record");
    w.claim(ds::kOpponentRecord, "opponent car record");
    w.claim(ds::kPlayerSimBlock, "player simulation block");
    w.claim(ds::kOpponentSimBlock, "opponent simulation block");
    w.claim(ds::kCarName, "car name");
    w.claim(ds::kOpponentCarName, "opponent car name");
    w.claim(ds::kDriverName, "driver name");
    w.claim(ds::kTargetSpeeds, "opponent target speeds");
    w.claim(ds::kFramesPerSecond, "frame rate");
    w.claim(ds::kSteeringTable, "steering table offset");
    w.claim(ds::kRaceFrames, "race frames");
    w.claim(ds::kFrameTime, "frame time");
    w.claim(ds::kTimeBonus, "race start word");
    for (const auto var : {ds::kByte931A, ds::kByte9DBF, ds::kByte926A, ds::kByte81CC, ds::kByte9118, ds::kFloatWorld,
                           ds::kFirstEventKind, ds::kByte911B, ds::kByte911C, ds::kTargetSpeed, ds::kCrashFlag,
                           ds::kByte917F, ds::kByte9180, ds::kByte9181, ds::kOvertakingSide})
        w.claim(var, "race start byte");
    for (const auto var : {ds::kWord7592, ds::kWord965A, ds::kRaceOver, ds::kEndTimer, ds::kWord9016, ds::kWord9018})
        w.claim(var, "race start word");
    w.claim(ds::kObjectFlags, "race start flags");
    w.claim(ds::kDebrisKind, "crash debris kinds");
    w.claim(ds::kDebrisOwner, "crash debris owners");
    w.claim(ds::kDebrisHeight, "crash debris heights");
    w.claim(ds::kCamera, "camera");
    w.claim(ds::kCameraCopies, "camera copies");
    w.claim(ds::kRaceStatus, "race status block");
    w.claim(ds::kStartTiles, "start tiles");
    w.claim(ds::kIgnoreCrossings, "plane-crossing switch");
    w.claim(ds::kRandomBytes, "random seed");
    w.claim(ds::kPathLength, "path length");
    w.claim(ds::kJumpCount, "jump count");
    w.claim(ds::kCheckpointCount, "checkpoint count");
    w.claim(ds::kStartColumn, "start column");
    w.claim(ds::kStartOnHill, "start hill flag");
    w.claim(ds::kStartRow, "start row");
    w.claim(ds::kStartHeading, "start heading");
    w.claim(ds::kEndColumn, "end column of the check");
    w.claim(ds::kEndRow, "end row of the check");
    w.claim(ds::kSurfaceCode, "surface code");
    w.claim(ds::kElementFlag, "element flag");
    w.claim(ds::kGroundKind, "ground kind");
    w.claim(ds::kEdgeIndex, "edge index");
    w.claim(ds::kFirstLimit, "first limit");
    w.claim(ds::kSecondLimit, "second limit");
    w.claim(ds::kEdgeEnable, "edge enable");
    w.claim(ds::kGroundHeight, "ground height");
    w.claim(ds::kTileCentreX, "tile centre x");
    w.claim(ds::kTileCentreZ, "tile centre z");
    w.claim(ds::kSurfaceRecord, "surface record");
    w.claim(ds::kEdgeAngle, "edge angle");
    w.claim(ds::kEdgePointX, "edge point x");
    w.claim(ds::kEdgePointZ, "edge point z");
}

}  // namespace

rivlox::Image build_base_image() {
    ImageWriter w(rivlox::kMinImageSize);
    claim_race_variables(w);
    write_classic_tables(w);

    // --- buffers and their far pointers -----------------------------------
    Heap heap(w);
    const std::uint16_t trackA = heap.block("TRACK_A", 1802);
    w.put(ds::kElementGrid, FarPtr{0, trackA}, "element grid (track buffer A)");
    w.put(ds::kTerrainGrid, FarPtr{901, trackA}, "terrain grid (track buffer A + 901)");
    w.put(ds::kTrackBufferB, FarPtr{0, heap.block("TRACK_B", 1802 + ds::kTrackTailA.kBytes + ds::kTrackTailB.kBytes)},
          "track buffer B");

    // The 64-word speed tables have one spare word: the drag read reaches entry 64.
    const std::uint16_t speeds = heap.block("SPEEDS", 144 + 130);
    w.put(ds::kPlayerSpeedTable, FarPtr{0, speeds}, "player speed table");
    w.put(ds::kOpponentSpeedTable, FarPtr{144, speeds}, "opponent speed table");

    const std::uint16_t path = heap.block("PATH", 9984);
    w.put(ds::kPathElements, FarPtr{0, path}, "path element codes");
    w.put(ds::kPathConnections, FarPtr{912, path}, "path connections");
    w.put(ds::kPathColumns, FarPtr{1824, path}, "path columns");
    w.put(ds::kPathRows, FarPtr{2736, path}, "path rows");
    w.put(ds::kSuccessors, FarPtr{3648, path}, "path successors");
    w.put(ds::kAlternatives, FarPtr{5456, path}, "path alternative successors");
    w.put(ds::kOpponentRoute, FarPtr{7264, path}, "opponent route");
    w.put(ds::kTileJumps, FarPtr{9072, path}, "jump number by tile");

    const std::uint16_t jumps = heap.block("JUMPS", 432);
    w.put(ds::kJumpPoints, FarPtr{0, jumps}, "jump take-off points");
    w.put(ds::kJumpHeadings, FarPtr{288, jumps}, "jump headings");
    w.put(ds::kJumpTypes, FarPtr{384, jumps}, "jump types");

    const std::uint16_t checkpoints = heap.block("CHECKPTS", 640);
    w.put(ds::kCheckpointPoints, FarPtr{0, checkpoints}, "checkpoint points");
    w.put(ds::kCheckpointHeights, FarPtr{384, checkpoints}, "checkpoint height bonus");
    w.put(ds::kCheckpointSecond, FarPtr{512, checkpoints}, "checkpoint second words");

    const std::uint16_t elements = heap.block("ELEMENTS", 34 * kElementRecordCount);
    w.put(ds::kElementRecords, FarPtr{0, elements}, "element records");
    const std::uint16_t edges = heap.block("EDGES", 6 * kEdgeRecordCount);
    w.put(ds::kEdgeRecords, FarPtr{0, edges}, "wall edges");
    heap.finish();
    write_track_pieces(w, std::uint32_t(elements) * 16, std::uint32_t(edges) * 16);

    w.put(ds::kObjectBlocks, FarPtr{0, 0xD000}, "object records at D000:0000");
    w.claim_linear(0xD0000, 1012 + 1120 * 109 + 1, "object records");

    // --- grids: rows and tile coordinates ---------------------------------
    // The element grid is stored north row first (row r at 30 r); the
    // terrain grid by tile z, south row first, so that the surface query's
    // tables by tile z (zt = 29 - row) are the same tables read backwards.
    w.put(ds::kGridRowsByRow, table(30, [](int r) { return 30 * r; }), "row offsets by row");
    w.put(ds::kGridRowsByZ, table(30, [](int k) { return 30 * (29 - k); }), "row offsets by tile z");
    // Tiles are 1024 units; x grows east with the column, z north (tile z 0
    // is the south row). Centres of single tiles, and of 2 x 2 pieces
    // (their north-west tile's column and row).
    w.put(ds::kColumnX, table(30, [](int c) { return 1024 * c + 512; }), "x of a column");
    w.put(ds::kTileZ, table(30, [](int zt) { return 1024 * zt + 512; }), "z of a tile z");
    w.put(ds::kRowZ, table(30, [](int r) { return 1024 * (29 - r) + 512; }), "z of a row");
    w.put(ds::kColumnX2.from(-1), table(30, [](int k) { return 1024 * k; }), "x of a two-column piece, from column -1");
    w.put(ds::kRowZ2, table(31, [](int r) { return 1024 * (29 - r); }), "z of a two-row piece by row");
    w.put(ds::kTileZ2, table(31, [](int zt) { return 1024 * zt; }), "z of a two-row piece by tile z");

    // --- variables ----------------------------------------------------------
    w.put(ds::kClassicFps, 20, "frames per second");
    w.put(ds::kWorkName, {'T', 'R', 'A', 'C', 'K', 0}, "work memory name");
    w.put(ds::kDriverTagLetter, 'g', "driver-name tag letter");
    return w.image();
}

}  // namespace sample
