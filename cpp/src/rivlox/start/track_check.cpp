// The classic track check: terrain edges, the start piece, the walk along the
// track with its branches, jumps and checkpoints.
#include <array>
#include <cstdint>
#include <vector>

#include "rivlox/track_check.hpp"
#include "start/memory_manager.hpp"

namespace rivlox {

namespace {

using Status = TrackCheckStatus;

constexpr int kGrid = 30;
// Marks a missing path index: an unset successor or alternative, or a walk that has no previous
// piece yet.
constexpr int kNoIndex = 0xFFFF;
constexpr int kRaisedGround = 6;
constexpr int kRaisedHeight = 450;
// Bytes per waiting branch in the work memory; it must match the layout that push_branch writes
// and pop_branch reads.
constexpr std::size_t kBranchRecord = 14;

// Element substitution on the hill-edge terrain codes 7 to 10.
struct Substitute {
    int from;
    int to;
};
// One row per terrain code, starting with 7; each pair replaces `from` by `to`.
constexpr Substitute kHillSubstitutes[4][6] = {
    {{0x04, 0xB6}, {0x0E, 0xBA}, {0x18, 0xBE}, {0x27, 0xC2}, {0x3B, 0xC2}, {0x62, 0xC2}},
    {{0x05, 0xB7}, {0x0F, 0xBB}, {0x19, 0xBF}, {0x24, 0xC3}, {0x38, 0xC3}, {0x5F, 0xC3}},
    {{0x04, 0xB8}, {0x0E, 0xBC}, {0x18, 0xC0}, {0x26, 0xC4}, {0x3A, 0xC4}, {0x61, 0xC4}},
    {{0x05, 0xB9}, {0x0F, 0xBD}, {0x19, 0xC1}, {0x25, 0xC5}, {0x39, 0xC5}, {0x60, 0xC5}},
};

// The terrain must be 7 to 10, as it picks the row directly. Terrain 8 with element 0x05 gives
// 0xB7; an element without an entry gives 0.
int hill_substitute(int terrain, int e) {
    for (const Substitute& s : kHillSubstitutes[terrain - 7])
        if (s.from == e) return s.to;
    return 0;
}

// Start pieces and the heading they start in; -1 for any other code.
int start_heading(int v) {
    switch (v) {
        case 0x01:
        case 0x86:
        case 0x93: return 0x000;
        case 0x87:
        case 0x94:
        case 0xB3: return 0x200;
        case 0x88:
        case 0x95:
        case 0xB4: return 0x100;
        case 0x89:
        case 0x96:
        case 0xB5: return 0x300;
        default: return -1;
    }
}

// Index 0 .. 3 of one of the four headings, -1 for any other value.
int heading_index(int heading) {
    switch (heading) {
        case 0x000: return 0;
        case 0x100: return 1;
        case 0x200: return 2;
        case 0x300: return 3;
        default: return -1;
    }
}

// Entry side of a single-tile piece, and of the fillers 0xFD, 0xFE, 0xFF of a
// multi-tile piece, by heading.
constexpr int kSingleEntry[4] = {2, 4, 1, 3};
// The row is the filler code minus 0xFD and the column is the heading index: 0xFE entered with
// heading 0x100 gives side 6. A 0 means there is no entry with that heading, which the walk
// reports unless it is crossing a gap.
constexpr int kFillerEntry[3][4] = {{12, 0, 0, 9}, {11, 6, 0, 7}, {10, 0, 5, 8}};

// Step out of a piece through exit side code P (1 .. 12).
struct ExitStep {
    int dc;
    int dr;
    int heading;
};
// Steps count from the piece's main tile, so sides 5 to 12 cover pieces of more than one tile:
// side 8 goes two columns on, past the second column. Entry 0 is a filler, since the walk indexes
// with 1 to 12.
constexpr ExitStep kExits[13] = {
    {0, 0, 0},     {0, -1, 0x000}, {0, 1, 0x200}, {1, 0, 0x100}, {-1, 0, 0x300}, {1, -1, 0x000}, {-1, 1, 0x300},
    {1, 1, 0x100}, {2, 0, 0x100},  {2, 1, 0x100}, {1, 1, 0x200}, {0, 2, 0x200},  {1, 2, 0x200},
};

// Quarter turn of a geometry point (a, c) by a rotation word; 16-bit results.
void rotate(int rotation, int a, int c, int& x, int& z) {
    // The point (10, 3) becomes (3, -10) at 0x100, (-10, -3) at 0x200 and (-3, 10) at 0x300; any
    // other word leaves it unturned.
    switch (rotation) {
        case 0x100:
            x = c;
            z = -a;
            break;
        case 0x200:
            x = -a;
            z = -c;
            break;
        case 0x300:
            x = -c;
            z = a;
            break;
        default:
            x = a;
            z = c;
            break;
    }
}

std::uint16_t w16(int v) { return std::uint16_t(v); }

// A pending branch: the piece to take and the walk state to take it with.
struct Branch {
    int col, row, element, conn, side, runUp;
    int prevCol, prevRow, prevElement, prevConn, prevSide;
    int level;
    int prevIndex;
};

// One run of the check. `run` takes work memory, compares terrain edges, finds the start piece,
// follows the track and writes the checkpoints. The path, jumps and checkpoints go into the image
// for the game to use, while the members hold the walk's position and a per-tile index of the
// pieces already taken. The scratch starts out empty through the member initialisers, so use a new
// object for each check.
class TrackCheck {
public:
    // The far pointers are read once here, so they must be set in the image before construction
    // and stay put during the run.
    explicit TrackCheck(Image& mem) : mem_(mem) {
        grid_ = ds_get(mem, ds::kElementGrid);
        terrain_ = ds_get(mem, ds::kTerrainGrid);
        pathCols_ = ds_get(mem, ds::kPathColumns);
        pathRows_ = ds_get(mem, ds::kPathRows);
        pathElements_ = ds_get(mem, ds::kPathElements);
        pathConns_ = ds_get(mem, ds::kPathConnections);
        successors_ = ds_get(mem, ds::kSuccessors);
        alternatives_ = ds_get(mem, ds::kAlternatives);
    }

    Status run();

private:
    // --- grid and table access ---------------------------------------------
    int element(int row, int col) const {
        // The element grid and the terrain grid go through different row-offset tables, so the two
        // lookups cannot share an offset.
        return far_byte(mem_, grid_, std::uint32_t(ds_get(mem_, ds::kGridRowsByRow[row]) + col));
    }
    void set_element(int row, int col, int v) {
        set_far_byte(mem_, grid_, std::uint32_t(ds_get(mem_, ds::kGridRowsByRow[row]) + col), std::uint8_t(v));
    }
    int terrain(int row, int col) const {
        return far_byte(mem_, terrain_, std::uint32_t(ds_get(mem_, ds::kGridRowsByZ[row]) + col));
    }
    DsRecord<ElementAttributes> attributes(int e) const { return ds::kElementAttributes[e]; }
    // A result of 0 means the element has no connection list; test for it before reading a
    // connection.
    std::uint32_t connection_table(int e) const {
        return ds_get(mem_, attributes(e)[element_attributes::kConnections]);
    }
    DsRecord<Connection> connection_at(int e, int j) const {
        return ds_record_at<Connection>(std::uint16_t(connection_table(e) + Connection::kSize * std::uint32_t(j)));
    }
    int column_x(int e, int col) const {
        // Flag bit 2 switches to the second column table, and bit 1 in row_z does the same for
        // rows.
        const bool wide = ds_get(mem_, attributes(e)[element_attributes::kFlags]) & 2;
        return std::uint16_t(wide ? ds_get(mem_, ds::kColumnX2[col]) : ds_get(mem_, ds::kColumnX[col]));
    }
    int row_z(int e, int row) const {
        const bool tall = ds_get(mem_, attributes(e)[element_attributes::kFlags]) & 1;
        return std::uint16_t(tall ? ds_get(mem_, ds::kRowZ2[row]) : ds_get(mem_, ds::kRowZ[row]));
    }
    // Geometry point of a connection: the list for end 1 when the side is 1
    // and the connection has one; `pointsPast` points past the start of the
    // geometry index's entry (an entry holds two points).
    void geometry_point(int e, int j, int side, int pointsPast, int& a, int& b, int& c) const {
        const DsRecord<Connection> conn = connection_at(e, j);
        std::uint32_t list = ds_get(mem_, conn[connection::kGeometry]);
        const std::uint32_t alt = ds_get(mem_, conn[connection::kGeometryAlt]);
        if (side == 1 && alt != 0) list = alt;
        const std::int64_t index = ds_get(mem_, conn[connection::kGeometryIndex]);
        // An entry is two points, so index 3 with pointsPast 1 reads point 7 of the list.
        const DsRecord<Point3> at = DsRecordTable<Point3>{std::uint16_t(list)}[2 * index + pointsPast];
        a = ds_get(mem_, at[point3::kX]);
        b = ds_get(mem_, at[point3::kY]);
        c = ds_get(mem_, at[point3::kZ]);
    }
    // Tiles on the grid give 0 to 899. Stepping from a filler to its main tile can leave the grid:
    // row 0, column -1 wraps to 65535. The per-tile vectors have 0x10000 entries to cover such
    // keys.
    static std::uint32_t tile_key(int row, int col) { return std::uint16_t(row * kGrid + col); }

    // The first link from a piece fills its successor and a further one goes to the alternatives,
    // where a later link replaces an earlier one. `from` must be a real path index, so callers
    // test for kNoIndex first.
    void set_successor(int from, int to) {
        if (far_word(mem_, successors_, 2u * std::uint32_t(from)) == kNoIndex)
            set_far_word(mem_, successors_, 2u * std::uint32_t(from), w16(to));
        else
            set_far_word(mem_, alternatives_, 2u * std::uint32_t(from), w16(to));
    }

    // --- steps -------------------------------------------------------------
    Status stop(Status status, int col, int row);
    bool terrain_fits(int& failCol, int& failRow) const;
    Status find_start();
    Status walk();
    void record_jump(int k, int side);
    void write_checkpoints();

    void push_branch(const Branch& b);
    Branch pop_branch();

    Image& mem_;
    FarPtr grid_, terrain_, pathCols_, pathRows_, pathElements_, pathConns_, successors_, alternatives_;
    std::uint32_t work_ = 0;  // linear address of the work memory
    std::uint16_t workSegment_ = 0;
    // Number of branch records stacked in the work memory.
    int branches_ = 0;

    // The walk.
    int col_ = 0, row_ = 0, heading_ = 0, level_ = 0, gap_ = 0, runUp_ = 0, entry_ = 0;
    // The piece last left, from which links, jumps and gaps are measured. The index stays kNoIndex
    // until the first piece is taken, so that piece gets no predecessor.
    int prevIndex_ = kNoIndex, prevCol_ = 0, prevRow_ = 0, prevElement_ = 0, prevConn_ = 0, prevSide_ = 0;
    // Pieces recorded so far, which is also the path index the next piece gets.
    int n_ = 0;
    // Set once any branch links back to path index 0, and kept from then on, so one closed branch
    // is enough for the track to count as finished.
    bool closed_ = false;
    // The chosen piece of the current tile.
    int element_ = 0, conn_ = 0, side_ = 0;

    // Private scratch of the call: per tile (16-bit tile index) and per path index.
    std::vector<std::uint8_t> visited_ = std::vector<std::uint8_t>(0x10000, 0);
    // These arrays repeat what the walk needs of the path as plain ints, so looking for an earlier
    // visit needs no unpacking of the image's tables.
    std::array<int, kMaxPathPieces> pathConn_{};
    std::array<int, kMaxPathPieces> pathSide_{};
    std::array<int, kMaxPathPieces> pathCol_{};
    std::array<int, kMaxPathPieces> pathRow_{};
    // Path indices by tile: a chain through `nextOnTile_` from `firstOnTile_`.
    std::vector<int> firstOnTile_ = std::vector<int>(0x10000, -1);
    // Holds the next older piece on the same tile, or -1 at the end of the chain; an entry has
    // meaning once its piece has been taken.
    std::array<int, kMaxPathPieces> nextOnTile_{};
};

// Ends a failed check after the work memory has been taken: it records the tile to report and
// gives the memory back. Callers just pass the status on and must not release again. A position
// one step off the grid is pulled back to the edge, so -1 becomes 0 and 30 becomes 29.
Status TrackCheck::stop(Status status, int col, int row) {
    auto clamp = [](int v) { return v == -1 ? 0 : v == kGrid ? kGrid - 1 : v; };
    ds_set(mem_, ds::kEndColumn, std::uint8_t(clamp(col)));
    ds_set(mem_, ds::kEndRow, std::uint8_t(clamp(row)));
    mmgr_release(mem_, workSegment_);
    return status;
}

// Compares each tile's west edge with the east edge of its left neighbour, then each north edge
// with the south edge of the tile above. The tile reported is the right or lower one of the first
// pair that differs; the outputs are left alone when everything fits.
bool TrackCheck::terrain_fits(int& failCol, int& failRow) const {
    for (int row = 0; row < kGrid; ++row) {
        // 99 stands for no neighbour yet, so the first tile of a row is not compared.
        int e = 99;
        for (int col = 0; col < kGrid; ++col) {
            const int t = terrain(row, col);
            if (e != 99 && ds_get(mem_, ds::kWestEdges[t]) != e) {
                failCol = col;
                failRow = row;
                return false;
            }
            e = ds_get(mem_, ds::kEastEdges[t]);
        }
    }
    for (int col = 0; col < kGrid; ++col) {
        int e = 99;
        for (int row = 0; row < kGrid; ++row) {
            const int t = terrain(row, col);
            if (e != 99 && ds_get(mem_, ds::kNorthEdges[t]) != e) {
                failCol = col;
                failRow = row;
                return false;
            }
            e = ds_get(mem_, ds::kSouthEdges[t]);
        }
    }
    return true;
}

Status TrackCheck::find_start() {
    bool found = false;
    for (int row = 0; row < kGrid; ++row) {
        for (int col = 0; col < kGrid; ++col) {
            const int e = element(row, col);
            // Fillers of larger pieces count as 0 here; otherwise they would pass the next test
            // and be overwritten.
            const int v = e < 0xFD ? e : 0;
            if (v >= 0xB6) {
                // Hill-edge pieces placed directly in the grid become straights.
                set_element(row, col, 4);
                continue;
            }
            const int heading = start_heading(v);
            if (heading < 0) continue;
            // Written before the test for a second start, so after SeveralStarts the heading is
            // that of the second piece while column and row are still those of the first.
            ds_set(mem_, ds::kStartHeading, w16(heading));
            if (found) return stop(Status::SeveralStarts, col, row);
            found = true;
            ds_set(mem_, ds::kStartColumn, std::uint8_t(col));
            ds_set(mem_, ds::kStartRow, std::uint8_t(row));
            // The race start uses this 0 or 1 as an index into the ground heights.
            ds_set(mem_, ds::kStartOnHill, terrain(row, col) == kRaisedGround ? 1 : 0);
        }
    }
    if (!found) return stop(Status::NoStart, kGrid - 1, kGrid - 1);
    return Status::Ok;
}

// Packs the branch into one byte per field, with prevIndex as two bytes, low byte first. Records
// are stacked from the start of the work memory, the third one at byte 28. The caller checks the
// limit on waiting branches beforehand.
void TrackCheck::push_branch(const Branch& b) {
    const std::uint8_t rec[kBranchRecord] = {
        std::uint8_t(b.col),         std::uint8_t(b.row),
        std::uint8_t(b.element),     std::uint8_t(b.conn),
        std::uint8_t(b.side),        std::uint8_t(b.runUp),
        std::uint8_t(b.prevCol),     std::uint8_t(b.prevRow),
        std::uint8_t(b.prevElement), std::uint8_t(b.prevConn),
        std::uint8_t(b.prevSide),    std::uint8_t(b.level),
        std::uint8_t(b.prevIndex),   std::uint8_t(b.prevIndex >> 8),
    };
    lin_write(mem_, work_ + kBranchRecord * std::uint32_t(branches_), rec, kBranchRecord);
    ++branches_;
}

// Takes the branch pushed last, so there must be at least one. The byte order has to mirror
// push_branch.
Branch TrackCheck::pop_branch() {
    --branches_;
    std::uint8_t rec[kBranchRecord];
    lin_read(mem_, work_ + kBranchRecord * std::uint32_t(branches_), rec, kBranchRecord);
    Branch b;
    // Positions are read back as signed bytes because a main tile may lie off the grid: -1 is
    // stored as 0xFF.
    b.col = std::int8_t(rec[0]);
    b.row = std::int8_t(rec[1]);
    b.element = rec[2];
    b.conn = rec[3];
    b.side = rec[4];
    b.runUp = rec[5];
    b.prevCol = std::int8_t(rec[6]);
    b.prevRow = std::int8_t(rec[7]);
    b.prevElement = rec[8];
    b.prevConn = rec[9];
    b.prevSide = rec[10];
    b.level = rec[11];
    b.prevIndex = rec[12] | (rec[13] << 8);
    return b;
}

// A jump taken off from the previous piece and landing on the current one
// (entered through its end `side`) with jump code k.
void TrackCheck::record_jump(int k, int side) {
    const int m = ds_get(mem_, ds::kJumpCount);
    int a, b, c;
    // The take-off point is the end where the previous piece was left: the second point of its
    // entry when it was entered by side 0, else the point just after that entry.
    geometry_point(prevElement_, prevConn_, prevSide_, prevSide_ == 0 ? 1 : 2, a, b, c);
    const int rotation = ds_get(mem_, connection_at(prevElement_, prevConn_)[connection::kRotation]);
    int x, z;
    rotate(rotation, a, c, x, z);
    // A piece entered by side 1 is driven against its rotation, so the heading turns by half:
    // 0x100 becomes 0x300.
    const int heading = prevSide_ == 1 ? (rotation ^ 0x200) : rotation;
    set_far_word(mem_, ds_get(mem_, ds::kJumpHeadings), 2u * std::uint32_t(m), w16(heading));
    const int type = ds_get(mem_, (side == 0 ? ds::kJumpTypesSide0 : ds::kJumpTypesSide1)[k]);
    set_far_byte(mem_, ds_get(mem_, ds::kJumpTypes), std::uint32_t(m), std::uint8_t(type));
    const FarPtr points = ds_get(mem_, ds::kJumpPoints);
    const int raise = terrain(prevRow_, prevCol_) == kRaisedGround ? kRaisedHeight : 0;
    // Each jump point is three words, x, height and z, so jump m starts at byte 6 x m.
    set_far_word(mem_, points, 6u * std::uint32_t(m), w16(x + column_x(prevElement_, prevCol_)));
    set_far_word(mem_, points, 6u * std::uint32_t(m) + 2, w16(b + raise));
    set_far_word(mem_, points, 6u * std::uint32_t(m) + 4, w16(z + row_z(prevElement_, prevRow_)));
    // The tile-to-jump map shares the element grid's row offsets.
    set_far_byte(mem_, ds_get(mem_, ds::kTileJumps),
                 std::uint32_t(ds_get(mem_, ds::kGridRowsByRow[prevRow_]) + prevCol_), std::uint8_t(m));
    // Raised last, once all entries for index m are in place. The walk compares the count with
    // kMaxJumps before it calls this method.
    ds_set(mem_, ds::kJumpCount, std::uint8_t(m + 1));
    // Lasts only if the landing piece's exit side is outside 1 to 12; otherwise the walk sets the
    // heading from the exit table.
    heading_ = rotation;
}

// A state machine over the track. Tile reads the piece under the current position and chooses a
// connection, Take records that piece and steps out of its other end, Empty tries to fly over a
// bare tile, and EndOfBranch goes on with a waiting branch. Pieces already on the path are linked
// instead of being added again, which is what ends the walk on a loop.
Status TrackCheck::walk() {
    enum class Next { Tile, Take, Empty, EndOfBranch };
    Next next = Next::Tile;
    for (;;) {
        switch (next) {
            case Next::Tile: {
                // Running off the grid ends this branch but is no failure in itself; other
                // branches may still close the track.
                if (col_ < 0 || col_ >= kGrid || row_ < 0 || row_ >= kGrid) {
                    next = Next::EndOfBranch;
                    break;
                }
                int e = element(row_, col_);
                const int t = terrain(row_, col_);
                if (e != 0 && t >= 7 && t <= 10) e = hill_substitute(t, e);
                const int h = heading_index(heading_);
                if (e < 0xFD) {
                    // With a heading outside the four known ones the entry side keeps its former
                    // value.
                    if (h >= 0) entry_ = kSingleEntry[h];
                } else {
                    if (h >= 0) entry_ = kFillerEntry[e - 0xFD][h];
                    // Move to the piece's main tile, which is read as it is.
                    if (e == 0xFD || e == 0xFF) --col_;
                    if (e == 0xFD || e == 0xFE) --row_;
                    e = element(row_, col_);
                }
                if (gap_ == 0 && entry_ == 0) return stop(Status::InternalError, col_, row_);

                const std::uint32_t table = connection_table(e);
                // The count stands in the first connection record and holds for the whole list.
                // Table 0 is tested first so that no record is read from it.
                const int count = table == 0 ? 0 : ds_get(mem_, ds_record_at<Connection>(table)[connection::kCount]);
                if (count == 0) {
                    next = Next::Empty;
                    break;
                }
                const std::uint32_t key = tile_key(row_, col_);
                bool taken = false;
                for (int j = 0; j < count; ++j) {
                    const DsRecord<Connection> conn = connection_at(e, j);
                    int s;
                    // End 0 is tried first, so a connection with both ends on the entry side
                    // counts as entered through end 0.
                    if (ds_get(mem_, conn[connection::kSide0]) == entry_) {
                        s = 0;
                        // A matching side with the wrong level stops the whole check, not just
                        // this connection.
                        if (ds_get(mem_, conn[connection::kLevel0]) != level_)
                            return stop(Status::LevelMismatch, col_, row_);
                    } else if (ds_get(mem_, conn[connection::kSide1]) == entry_) {
                        s = 1;
                        if (ds_get(mem_, conn[connection::kLevel1]) != level_)
                            return stop(Status::LevelMismatch, col_, row_);
                    } else {
                        continue;
                    }
                    bool link = false;
                    if (visited_[key] && n_ > 0) {
                        for (int i = firstOnTile_[key]; i >= 0; i = nextOnTile_[i]) {
                            if (pathCol_[i] != col_ || pathRow_[i] != row_ || pathConn_[i] != j) continue;
                            // The same connection entered from its other end would have to be
                            // driven in both directions.
                            if (pathSide_[i] != s) return stop(Status::WrongWay, col_, row_);
                            link = true;
                            if (prevIndex_ != kNoIndex) set_successor(prevIndex_, i);
                            // Path index 0 is the start piece, so this link closes the circuit.
                            if (i == 0) closed_ = true;
                        }
                    }
                    if (link) continue;
                    if (!taken) {
                        taken = true;
                        element_ = e;
                        conn_ = j;
                        side_ = s;
                    } else {
                        // The first new connection is followed at once, and each further one waits
                        // with the state held before the piece. The limit is tested before the
                        // push, so the stack cannot outgrow it.
                        if (branches_ == kMaxWaitingBranches) return stop(Status::TooManyBranches, col_, row_);
                        push_branch(Branch{col_, row_, e, j, s, runUp_, prevCol_, prevRow_, prevElement_, prevConn_,
                                           prevSide_, level_, prevIndex_});
                    }
                }
                // A tile whose matching connections were all linked, or which had none that
                // matched, is treated like a bare tile.
                next = taken ? Next::Take : Next::Empty;
                break;
            }

            case Next::Take: {
                // One bare tile may be crossed. A gap of 2 means that two were, and a piece
                // reached then is too far away.
                if (gap_ > 1) return stop(Status::LongJump, col_, row_);
                gap_ = 0;

                const int n = n_;
                const std::uint32_t key = tile_key(row_, col_);
                visited_[key] = 1;
                pathConn_[n] = conn_;
                pathSide_[n] = side_;
                pathCol_[n] = col_;
                pathRow_[n] = row_;
                // The new piece goes to the front of its tile's chain, so the old head has to be
                // saved before it is replaced.
                nextOnTile_[n] = firstOnTile_[key];
                firstOnTile_[key] = n;
                if (prevIndex_ != kNoIndex) set_successor(prevIndex_, n);
                set_far_byte(mem_, pathCols_, std::uint32_t(n), std::uint8_t(col_));
                set_far_byte(mem_, pathRows_, std::uint32_t(n), std::uint8_t(row_));
                // End and connection share a byte: end 1 with connection 2 gives 18.
                // write_checkpoints unpacks it with & 15 and >> 4, so connection numbers must stay
                // below 16.
                set_far_byte(mem_, pathConns_, std::uint32_t(n), std::uint8_t(side_ * 16 + conn_));
                set_far_byte(mem_, pathElements_, std::uint32_t(n), std::uint8_t(element_));

                const DsRecord<Connection> conn = connection_at(element_, conn_);
                const int k = ds_get(mem_, conn[connection::kJumpCode]);
                if (k == 0) {
                    // Counts pieces since the last one with a jump code, kept in a byte: after 255
                    // comes 0.
                    runUp_ = (runUp_ + 1) & 0xFF;
                } else {
                    // A jump needs a run-up of at least 4, a code other than 0xFF and a free jump
                    // entry. The call must come before the run-up is cleared and before the
                    // previous piece is replaced, since it reads the take-off from that piece.
                    // Without a free entry the jump is left out and the walk goes on.
                    if (k != 0xFF && runUp_ > 3 && ds_get(mem_, ds::kJumpCount) != kMaxJumps) record_jump(k, side_);
                    runUp_ = 0;
                }

                n_ = n + 1;
                // Kept current for each piece, so a check that stops early still leaves the length
                // reached.
                ds_set(mem_, ds::kPathLength, w16(n_));
                // The path arrays hold kMaxPathPieces entries, so the walk has to stop before it
                // would use this index.
                if (n_ == kMaxPathPieces) return stop(Status::TooManyPieces, col_, row_);

                // Leave through the other end.
                const int exitSide = ds_get(mem_, conn[side_ == 0 ? connection::kSide1 : connection::kSide0]);
                level_ = ds_get(mem_, conn[side_ == 0 ? connection::kLevel1 : connection::kLevel0]);
                prevCol_ = col_;
                prevRow_ = row_;
                prevElement_ = element_;
                prevConn_ = conn_;
                prevSide_ = side_;
                prevIndex_ = n;
                // Any other side leaves position and heading as they are.
                if (exitSide >= 1 && exitSide <= 12) {
                    col_ += kExits[exitSide].dc;
                    row_ += kExits[exitSide].dr;
                    heading_ = kExits[exitSide].heading;
                }
                next = Next::Tile;
                break;
            }

            case Next::Empty: {
                // Flying on needs an exit at level 1 and at most one bare tile behind; otherwise
                // the branch ends here.
                if (level_ != 1 || gap_ > 1) {
                    next = Next::EndOfBranch;
                    break;
                }
                // The run-up also grows with each bare tile crossed, so this can fail only at the
                // first one, apart from the wrap after 255.
                if (runUp_ < 2) return stop(Status::ShortRunUp, col_, row_);
                runUp_ = (runUp_ + 1) & 0xFF;
                ++gap_;
                // The tile gap + 1 tiles on from the take-off piece.
                switch (heading_) {
                    // Measured from the previous piece, because the current position may have been
                    // moved to a main tile. With heading 0x100 from column 5, column 6 was bare,
                    // so gap 1 leads to column 7.
                    case 0x000:
                        col_ = prevCol_;
                        row_ = prevRow_ - gap_ - 1;
                        break;
                    case 0x200:
                        col_ = prevCol_;
                        row_ = prevRow_ + gap_ + 1;
                        break;
                    case 0x100:
                        row_ = prevRow_;
                        col_ = prevCol_ + gap_ + 1;
                        break;
                    case 0x300:
                        row_ = prevRow_;
                        col_ = prevCol_ - gap_ - 1;
                        break;
                    default: break;
                }
                next = Next::Tile;
                break;
            }

            case Next::EndOfBranch: {
                if (branches_ == 0) {
                    // On success the work memory stays allocated; `run` still writes the
                    // checkpoints and then frees it.
                    if (closed_) return Status::Ok;
                    return stop(Status::NoFinish, col_, row_);
                }
                // Level, gap and heading stay as the ended branch left them.
                const Branch b = pop_branch();
                // The saved connection was chosen when the branch was pushed, so the walk goes
                // straight to Take without searching the tile again.
                col_ = b.col;
                row_ = b.row;
                element_ = b.element;
                conn_ = b.conn;
                side_ = b.side;
                runUp_ = b.runUp;
                prevCol_ = b.prevCol;
                prevRow_ = b.prevRow;
                prevElement_ = b.prevElement;
                prevConn_ = b.prevConn;
                prevSide_ = b.prevSide;
                prevIndex_ = b.prevIndex;
                next = Next::Take;
                break;
            }
        }
    }
}

// Spreads checkpoints evenly over the path, one for every three pieces up to the limit. Twelve
// pieces give four, at path indices 0, 3, 6 and 9. With fewer than three pieces the loop does not
// run and the count is 0.
void TrackCheck::write_checkpoints() {
    // After a good check the reported end tile is the start tile.
    ds_set(mem_, ds::kEndColumn, std::uint8_t(ds_get(mem_, ds::kStartColumn)));
    ds_set(mem_, ds::kEndRow, std::uint8_t(ds_get(mem_, ds::kStartRow)));
    const int n = std::int16_t(w16(n_));
    int k = n / 3;
    if (k > kMaxCheckpoints) k = kMaxCheckpoints;
    ds_set(mem_, ds::kCheckpointCount, std::uint8_t(k));

    std::vector<std::uint8_t> flagged(0x10000, 0);
    const FarPtr points = ds_get(mem_, ds::kCheckpointPoints);
    const FarPtr heights = ds_get(mem_, ds::kCheckpointHeights);
    const FarPtr second = ds_get(mem_, ds::kCheckpointSecond);
    int q = 0;
    for (int i = 0; i < k; ++i) {
        // The product is taken as a signed word: 55 x 600 gives -32536.
        const int idx = std::int16_t(w16(std::int16_t(w16(i * n)) / k));
        const std::uint32_t at = w16(idx);
        const int col = std::int8_t(far_byte(mem_, pathCols_, at));
        const int row = std::int8_t(far_byte(mem_, pathRows_, at));
        const int e = far_byte(mem_, pathElements_, at);
        const int connByte = far_byte(mem_, pathConns_, at);
        const std::uint32_t key = tile_key(row, col);
        // A tile gets one checkpoint even if the path crosses it twice. `q` moves on just for
        // those written, so the tables have no holes and the final count can be below k.
        if (flagged[key]) continue;
        flagged[key] = 1;
        int a, b, c;
        geometry_point(e, connByte & 15, connByte >> 4, 0, a, b, c);
        const int rotation = ds_get(mem_, connection_at(e, connByte & 15)[connection::kRotation]);
        int x, z;
        rotate(rotation, a, c, x, z);
        const int height = terrain(row, col) == kRaisedGround ? kRaisedHeight : 0;
        set_far_word(mem_, heights, 2u * std::uint32_t(q), w16(height));
        set_far_word(mem_, second, 2u * std::uint32_t(q), 0);
        set_far_word(mem_, points, 6u * std::uint32_t(q), w16(x + column_x(e, col)));
        // The height includes the raise of the ground, which is also stored on its own in the
        // heights table.
        set_far_word(mem_, points, 6u * std::uint32_t(q) + 2, w16(b + height));
        set_far_word(mem_, points, 6u * std::uint32_t(q) + 4, w16(z + row_z(e, row)));
        ++q;
    }
    ds_set(mem_, ds::kCheckpointCount, std::uint8_t(q));
}

// The work memory is freed exactly once after it is taken: by `stop` on a failure, or at the end
// here on success. The steps build on each other, since the walk needs the start words from
// find_start and the checkpoints need the finished path.
Status TrackCheck::run() {
    workSegment_ = mmgr_alloc_pages(mem_, ds::kWorkName, kTrackCheckParagraphs);
    if (workSegment_ == 0) return Status::InternalError;
    work_ = std::uint32_t(workSegment_) * 16u;
    // Work memory that does not lie inside the image is no work memory.
    if (!in_image(mem_, work_, std::uint64_t(kTrackCheckParagraphs) * 16u)) return stop(Status::InternalError, 0, 0);

    ds_set(mem_, ds::kPathLength, 0);
    // 0xFF means no jump on the tile; record_jump puts the jump's index there.
    lin_fill(mem_, ds_get(mem_, ds::kTileJumps).linear(), 0xFF, kMaxPathPieces);

    int failCol = 0, failRow = 0;
    if (!terrain_fits(failCol, failRow)) return stop(Status::TerrainMismatch, failCol, failRow);

    // find_start and walk have already called `stop` for a failure, so their status is returned as
    // it is.
    if (const Status s = find_start(); s != Status::Ok) return s;

    ds_set(mem_, ds::kPathLength, 0);
    ds_set(mem_, ds::kJumpCount, 0);
    ds_set(mem_, ds::kCheckpointCount, 0);
    for (int i = 0; i < kMaxPathPieces; ++i) {
        visited_[std::size_t(i)] = 0;
        // set_successor recognises a free entry by this value, so both tables must be reset before
        // the walk.
        set_far_word(mem_, successors_, 2u * std::uint32_t(i), kNoIndex);
        set_far_word(mem_, alternatives_, 2u * std::uint32_t(i), kNoIndex);
    }

    col_ = std::int8_t(std::uint8_t(ds_get(mem_, ds::kStartColumn)));
    row_ = std::int8_t(std::uint8_t(ds_get(mem_, ds::kStartRow)));
    heading_ = ds_get(mem_, ds::kStartHeading);
    if (const Status s = walk(); s != Status::Ok) return s;

    write_checkpoints();
    mmgr_release(mem_, workSegment_);
    return Status::Ok;
}

}  // namespace

// A new TrackCheck for each call gives empty scratch and walk state. The status is the return
// value; the other results are left in the image. A `Fatal` from the memory manager passes through
// to the caller.
TrackCheckStatus validate_track(Image& mem) {
    TrackCheck check(mem);
    return check.run();
}

}  // namespace rivlox
