// The base memory image of the classic start (data/start/DEFAULT.mem).
//
// Layout: the data segment at image byte 0x2D870 holds the variables and
// tables; the buffers behind the far pointers are blocks of the memory
// manager's heap, which starts right after the data segment (segment
// 0x3D87) and ends at segment 0xA000, the top of conventional memory. Each
// block is a slot in use, named after what it holds; the track check's work
// memory is taken right after the last one. The far pointer at DS:0xA2B0
// addresses D000:0000, a zero area above the heap whose record flags the race
// start clears.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rivlox/image.hpp"
#include "sample_parts.hpp"

namespace sample {

namespace {

using rivlox::FarPtr;

constexpr std::uint16_t kHeapSegment = 0x3D87;  // the first paragraph after the data segment
constexpr std::uint16_t kMemoryTop = 0xA000;
constexpr std::uint32_t kSlotTable = 0x4822;
constexpr int kSlots = 40;
constexpr std::uint32_t kSlotSize = 18;

std::uint16_t paragraphs(std::uint32_t bytes) { return std::uint16_t((bytes + 15) / 16); }

class Heap {
public:
    explicit Heap(ImageWriter& w) : w_(w) {}

    // A block of the heap in a slot of its own; returns its segment.
    std::uint16_t block(const char* name, std::uint32_t bytes) {
        const std::uint16_t segment = next_;
        const std::uint16_t size = paragraphs(bytes);
        w_.claim_linear(std::uint32_t(segment) * 16, std::uint32_t(size) * 16, std::string("heap block ") + name);
        const std::uint32_t slot = kSlotTable + kSlotSize * std::uint32_t(used_);
        for (std::uint32_t k = 0; k < 12; ++k) {
            const char c = k < std::char_traits<char>::length(name) ? name[k] : 0;
            rivlox::set_ds_byte(w_.image(), slot + k, std::uint8_t(c));
        }
        rivlox::set_ds_word(w_.image(), slot + 12, size);
        rivlox::set_ds_word(w_.image(), slot + 14, segment);
        rivlox::set_ds_word(w_.image(), slot + 16, 2);
        ++used_;
        next_ = std::uint16_t(next_ + size);
        return segment;
    }

    // The slot table's variables; the slots above the ones in use are free
    // and bound the memory at its top.
    void finish() {
        w_.claim_ds(kSlotTable, kSlotSize * (kSlots + 1), "memory manager slots");
        for (int i = used_; i <= kSlots; ++i) {
            const std::uint32_t slot = kSlotTable + kSlotSize * std::uint32_t(i);
            rivlox::set_ds_word(w_.image(), slot + 14, kMemoryTop);
        }
        w_.ds_word(0x4BA0, int(kSlotTable), "first slot");
        w_.ds_word(0x4BA2, int(kSlotTable + kSlotSize * std::uint32_t(used_ - 1)), "top slot");
        w_.ds_word(0x4BA4, int(kSlotTable + kSlotSize * std::uint32_t(used_)), "first cached slot");
        w_.ds_word(0x4BA6, int(kSlotTable + kSlotSize * kSlots), "end of the slot table");
        w_.ds_word(0x4816, next_, "highest end segment");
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
    struct Place {
        std::uint32_t offset, bytes;
        const char* what;
    };
    const Place places[] = {
        {0x9234, 26, "race set-up block"},      {0x9DC0, 26, "race set-up copy"},
        {0x8E76, 208, "player car record"},     {0x8F46, 208, "opponent car record"},
        {0xA6EA, 776, "player simulation block"}, {0x9ED0, 776, "opponent simulation block"},
        {0x8C14, 40, "car name"},               {0x81F7, 40, "opponent car name"},
        {0xACF4, 40, "driver name"},            {0x95E0, 16, "opponent target speeds"},
        {0x9260, 2, "frame rate"},              {0x9278, 2, "steering table offset"},
        {0xA290, 2, "race frames"},             {0x922C, 2, "frame time"},
        {0xA2B4, 2, "race start word"},         {0x931A, 1, "race start byte"},
        {0x9DBF, 1, "race start byte"},         {0x7592, 2, "race start word"},
        {0x926A, 1, "race start byte"},         {0x81CC, 1, "race start byte"},
        {0x965A, 2, "race start word"},         {0x9118, 3, "race start flags"},
        {0x911B, 0x34, "race start flags and target speed"}, {0x90B2, 48, "race start flags"},
        {0x8E44, 24, "camera"},                 {0x8E5C, 4, "race start words"},
        {0x8E60, 22, "race start words and top speed"}, {0x9016, 12, "race start words"},
        {0x917F, 4, "race start bytes"},        {0xA642, 1, "plane-crossing switch"},
        {0xA1DA, 6, "random seed"},
        {0xA660, 2, "path length"},             {0x9EC5, 1, "jump count"},
        {0xA9FE, 1, "checkpoint count"},        {0x922A, 2, "start column and hill flag"},
        {0x922E, 1, "start row"},               {0x9DA6, 2, "start heading"},
        {0xA620, 1, "end column of the check"}, {0xA6A6, 1, "end row of the check"},
        {0x9656, 2, "surface code"},            {0x95D6, 2, "element flag and ground kind"},
        {0x8B1E, 2, "edge index"},              {0x931C, 2, "first limit"},
        {0x9218, 2, "second limit"},            {0x81BC, 1, "edge enable"},
        {0x927C, 2, "ground height"},           {0x9270, 2, "tile centre x"},
        {0x9286, 2, "tile centre z"},           {0x95F4, 4, "surface record"},
        {0xA626, 2, "edge angle"},              {0x75B0, 2, "edge point x"},
        {0x75BC, 2, "edge point z"},
    };
    for (const Place& p : places) w.claim_ds(p.offset, p.bytes, p.what);
}

}  // namespace

rivlox::Image build_base_image() {
    ImageWriter w(rivlox::kMinImageSize);
    claim_race_variables(w);
    write_classic_tables(w);

    // --- buffers and their far pointers -----------------------------------
    Heap heap(w);
    const std::uint16_t trackA = heap.block("TRACK_A", 1802);
    w.ds_farptr(0x95D2, {0, trackA}, "element grid (track buffer A)");
    w.ds_farptr(0x9D4C, {901, trackA}, "terrain grid (track buffer A + 901)");
    w.ds_farptr(0x8C86, {0, heap.block("TRACK_B", 1802 + 2 * 81)}, "track buffer B");

    // The 64-word speed tables have one spare word: the drag read reaches entry 64.
    const std::uint16_t speeds = heap.block("SPEEDS", 144 + 130);
    w.ds_farptr(0x95CE, {0, speeds}, "player speed table");
    w.ds_farptr(0x95DA, {144, speeds}, "opponent speed table");

    const std::uint16_t path = heap.block("PATH", 9984);
    w.ds_farptr(0x9264, {0, path}, "path element codes");
    w.ds_farptr(0x9D66, {912, path}, "path connections");
    w.ds_farptr(0x9ECC, {1824, path}, "path columns");
    w.ds_farptr(0xA26A, {2736, path}, "path rows");
    w.ds_farptr(0x75B2, {3648, path}, "path successors");
    w.ds_farptr(0x8178, {5456, path}, "path alternative successors");
    w.ds_farptr(0x81D2, {7264, path}, "opponent route");
    w.ds_farptr(0xA6E6, {9072, path}, "jump number by tile");

    const std::uint16_t jumps = heap.block("JUMPS", 432);
    w.ds_farptr(0x72C0, {0, jumps}, "jump take-off points");
    w.ds_farptr(0xA644, {288, jumps}, "jump headings");
    w.ds_farptr(0xAC6C, {384, jumps}, "jump types");

    const std::uint16_t checkpoints = heap.block("CHECKPTS", 640);
    w.ds_farptr(0x926C, {0, checkpoints}, "checkpoint points");
    w.ds_farptr(0x9D44, {384, checkpoints}, "checkpoint height bonus");
    w.ds_farptr(0x9D60, {512, checkpoints}, "checkpoint second words");

    const std::uint16_t elements = heap.block("ELEMENTS", 34 * kElementRecordCount);
    w.ds_farptr(0x9D52, {0, elements}, "element records");
    const std::uint16_t edges = heap.block("EDGES", 6 * kEdgeRecordCount);
    w.ds_farptr(0xACF0, {0, edges}, "wall edges");
    heap.finish();
    write_track_pieces(w, std::uint32_t(elements) * 16, std::uint32_t(edges) * 16);

    w.ds_farptr(0xA2B0, {0, 0xD000}, "object records at D000:0000");
    w.claim_linear(0xD0000, 1012 + 1120 * 109 + 1, "object records");

    // --- grids: rows and tile coordinates ---------------------------------
    // The element grid is stored north row first (row r at 30 r); the
    // terrain grid by tile z, south row first, so that the surface query's
    // tables by tile z (zt = 29 - row) are the same tables read backwards.
    w.ds_words(0xA5D0, table(30, [](int r) { return 30 * r; }), "row offsets by row");
    w.ds_words(0x8C3C, table(30, [](int k) { return 30 * (29 - k); }), "row offsets by tile z");
    // Tiles are 1024 units; x grows east with the column, z north (tile z 0
    // is the south row). Centres of single tiles, and of 2 x 2 pieces
    // (their north-west tile's column and row).
    w.ds_words(0xA662, table(30, [](int c) { return 1024 * c + 512; }), "x of a column");
    w.ds_words(0x750E, table(30, [](int zt) { return 1024 * zt + 512; }), "z of a tile z");
    w.ds_words(0xAA16, table(30, [](int r) { return 1024 * (29 - r) + 512; }), "z of a row");
    w.ds_words(0x7556, table(30, [](int k) { return 1024 * k; }), "x of a two-column piece (0x7558 + 2 column)");
    w.ds_words(0x817C, table(31, [](int r) { return 1024 * (29 - r); }), "z of a two-row piece by row");
    w.ds_words(0x931E, table(31, [](int zt) { return 1024 * zt; }), "z of a two-row piece by tile z");

    // --- variables ----------------------------------------------------------
    w.ds_word(0x95DE, 20, "frames per second");
    w.ds_bytes(0x2FA8, {'T', 'R', 'A', 'C', 'K', 0}, "work memory name");
    w.ds_byte(0xACEE, 'g', "driver-name tag letter");
    return w.image();
}

}  // namespace sample
