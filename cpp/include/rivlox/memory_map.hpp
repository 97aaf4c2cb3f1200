#pragma once
// The data segment of the classic game's memory image: every variable, table
// and record the core reads or writes, defined once, with its width and
// signedness in its type.
//
// A variable is a `DsVar<T>`: `ds_get` returns a T and `ds_set` takes one, so
// a byte variable cannot be read as a word by mistake. A reader that needs
// another view of a variable says so with a conversion (the low byte of a
// word, a word taken as signed), which gives the same bits as reading the
// memory that way. Tables are `DsTable<T, N>`: element i is a `DsVar<T>`.
// Records (car records, simulation blocks, shape descriptors, element
// attributes) are `DsRecord<Layout>` at a data-segment offset; their fields
// are `DsField<Layout, T>`, and `record[field]` is a `DsVar<T>`.
//
// This header is the one place where a data-segment offset is written as a
// number. All offsets wrap at 65536 before the segment base is added, and
// every access stays inside the image (see rivlox/image.hpp).

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rivlox/image.hpp"

namespace rivlox {

// --- typed places -----------------------------------------------------------

// Base of the layout tags of records: a layout names the record's kind and
// gives its size in bytes as `kSize`.
struct DsLayout {};

// Bytes a variable (or a record, for a layout) of type T takes in the data
// segment.
template <class T>
constexpr std::uint32_t ds_size_of() {
    if constexpr (std::is_base_of_v<DsLayout, T>) {
        return T::kSize;
    } else if constexpr (std::is_same_v<T, FarPtr>) {
        return 4;
    } else {
        return sizeof(T);
    }
}
template <class T>
inline constexpr std::uint32_t kDsSize = ds_size_of<T>();

// A data-segment variable of type T (std::uint8_t, std::int8_t, std::uint16_t,
// std::int16_t, std::int32_t or FarPtr) at DS:offset.
template <class T>
struct DsVar {
    std::uint16_t offset = 0;
    friend constexpr bool operator==(const DsVar&, const DsVar&) = default;
};

// The offset of a place `byteDelta` bytes further on, wrapping in the segment.
constexpr std::uint16_t ds_offset_plus(std::uint16_t offset, std::int64_t byteDelta) {
    return std::uint16_t(std::uint64_t(offset) + std::uint64_t(byteDelta));
}

// A data-segment table of `Count` elements of type T from DS:offset (Count 0:
// the length is set by the data). Indices are not checked: an index past the
// end reaches the next bytes of the segment, as the classic code does.
template <class T, std::uint32_t Count = 0>
struct DsTable {
    std::uint16_t offset = 0;
    static constexpr std::uint32_t kCount = Count;
    static constexpr std::uint32_t kBytes = Count * kDsSize<T>;
    constexpr DsVar<T> operator[](std::int64_t index) const {
        return DsVar<T>{ds_offset_plus(offset, index * std::int64_t(kDsSize<T>))};
    }
    // The same memory seen as a table that starts at element `index`.
    constexpr DsTable<T> from(std::int64_t index) const { return DsTable<T>{(*this)[index].offset}; }
    // A table of known length passes where any table of its elements goes.
    constexpr operator DsTable<T>() const requires(Count != 0) { return DsTable<T>{offset}; }
};

// A field of type T at byte `offset` of a record laid out as `Layout`. T is a
// variable type, or another layout for a record held inside the record.
template <class Layout, class T>
struct DsField {
    std::uint16_t offset = 0;
    // A field of the record held in this field, as a field of the outer record.
    template <class U>
    constexpr DsField<Layout, U> operator[](DsField<T, U> inner) const requires std::is_base_of_v<DsLayout, T> {
        return DsField<Layout, U>{ds_offset_plus(offset, inner.offset)};
    }
};

// `Count` fields of type T, `Stride` bytes apart, from byte `offset` of a record.
template <class Layout, class T, std::uint32_t Count, std::uint32_t Stride = kDsSize<T>>
struct DsFieldTable {
    std::uint16_t offset = 0;
    static constexpr std::uint32_t kCount = Count;
    constexpr DsField<Layout, T> operator[](std::int64_t index) const {
        return DsField<Layout, T>{ds_offset_plus(offset, index * std::int64_t(Stride))};
    }
};

// A record laid out as `Layout` at DS:offset.
template <class Layout>
struct DsRecord {
    static_assert(std::is_base_of_v<DsLayout, Layout>, "a record needs a layout");
    std::uint16_t offset = 0;
    static constexpr std::uint32_t kSize = Layout::kSize;
    template <class T>
    constexpr auto operator[](DsField<Layout, T> field) const {
        if constexpr (std::is_base_of_v<DsLayout, T>) {
            return DsRecord<T>{ds_offset_plus(offset, field.offset)};
        } else {
            return DsVar<T>{ds_offset_plus(offset, field.offset)};
        }
    }
    // A field table of packed elements, as a table of the data segment.
    template <class T, std::uint32_t Count>
    constexpr DsTable<T, Count> operator[](DsFieldTable<Layout, T, Count> fields) const {
        return DsTable<T, Count>{ds_offset_plus(offset, fields.offset)};
    }
    friend constexpr bool operator==(const DsRecord&, const DsRecord&) = default;
};

// A record of `Layout` at a data-segment offset known only at run time: one
// held in an int, or read from another variable.
template <class Layout>
constexpr DsRecord<Layout> ds_record_at(std::int64_t offset) {
    return DsRecord<Layout>{std::uint16_t(std::uint64_t(offset))};
}

// Consecutive records of `Layout`, `Stride` bytes apart, from DS:offset.
template <class Layout, std::uint32_t Count = 0, std::uint32_t Stride = Layout::kSize>
struct DsRecordTable {
    std::uint16_t offset = 0;
    static constexpr std::uint32_t kCount = Count;
    constexpr DsRecord<Layout> operator[](std::int64_t index) const {
        return DsRecord<Layout>{ds_offset_plus(offset, index * std::int64_t(Stride))};
    }
};

// A table of T whose start is known only at run time.
template <class T>
constexpr DsTable<T> ds_table_at(std::int64_t offset) {
    return DsTable<T>{std::uint16_t(std::uint64_t(offset))};
}

// --- access -----------------------------------------------------------------

// Image byte of a place.
template <class T>
constexpr std::uint32_t ds_address(DsVar<T> var) {
    return ds_address(var.offset);
}
template <class T, std::uint32_t N>
constexpr std::uint32_t ds_address(DsTable<T, N> table) {
    return ds_address(table.offset);
}
template <class Layout>
constexpr std::uint32_t ds_address(DsRecord<Layout> record) {
    return ds_address(record.offset);
}

namespace ds_detail {

// A byte at DS:offset; the offset wraps in the segment.
inline std::uint8_t byte_at(const Image& mem, std::uint32_t offset) { return lin_byte(mem, ds_address(offset)); }
inline void set_byte_at(Image& mem, std::uint32_t offset, std::uint8_t v) { set_lin_byte(mem, ds_address(offset), v); }
// Whether the `width` bytes from DS:offset lie in the image without
// wrapping in the segment: then they are read and written in place, with the
// same values as byte by byte.
inline bool in_place(const Image& mem, std::uint32_t offset, std::uint32_t width) {
    const std::uint32_t o = std::uint16_t(offset);
    return o + width <= 0x10000u && std::size_t(kDataSegment + o) + width <= mem.size();
}
// A little-endian word at DS:offset; its second byte is at DS:(offset + 1),
// the offset wrapping.
inline std::uint16_t word_at(const Image& mem, std::uint32_t offset) {
    if (in_place(mem, offset, 2)) [[likely]] {
        const std::uint8_t* at = mem.data() + ds_address(offset);
        return std::uint16_t(at[0] | (at[1] << 8));
    }
    return std::uint16_t(byte_at(mem, offset) | (byte_at(mem, offset + 1) << 8));
}
inline void set_word_at(Image& mem, std::uint32_t offset, std::uint16_t v) {
    if (in_place(mem, offset, 2)) [[likely]] {
        std::uint8_t* at = mem.data() + ds_address(offset);
        at[0] = std::uint8_t(v);
        at[1] = std::uint8_t(v >> 8);
        return;
    }
    set_byte_at(mem, offset, std::uint8_t(v));
    set_byte_at(mem, offset + 1, std::uint8_t(v >> 8));
}
// Two words, low first, each read as above.
inline std::uint32_t dword_at(const Image& mem, std::uint32_t offset) {
    if (in_place(mem, offset, 4)) [[likely]] {
        const std::uint8_t* at = mem.data() + ds_address(offset);
        return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
               (std::uint32_t(at[3]) << 24);
    }
    return std::uint32_t(word_at(mem, offset)) | (std::uint32_t(word_at(mem, offset + 2)) << 16);
}

}  // namespace ds_detail

template <class T>
T ds_get(const Image& mem, DsVar<T> var) {
    using namespace ds_detail;
    const std::uint32_t o = var.offset;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return byte_at(mem, o);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return std::int8_t(byte_at(mem, o));
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return word_at(mem, o);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return std::int16_t(word_at(mem, o));
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        // Low word first; the second word's offset wraps in the segment.
        return std::int32_t(dword_at(mem, o));
    } else {
        static_assert(std::is_same_v<T, FarPtr>, "a data-segment variable is a byte, word, dword or far pointer");
        const std::uint32_t d = dword_at(mem, o);
        return FarPtr{std::uint16_t(d), std::uint16_t(d >> 16)};
    }
}

template <class T>
void ds_set(Image& mem, DsVar<T> var, std::type_identity_t<T> value) {
    using namespace ds_detail;
    const std::uint32_t o = var.offset;
    if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
        set_byte_at(mem, o, std::uint8_t(value));
    } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>) {
        set_word_at(mem, o, std::uint16_t(value));
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        set_word_at(mem, o, std::uint16_t(std::uint32_t(value)));
        set_word_at(mem, o + 2, std::uint16_t(std::uint32_t(value) >> 16));
    } else {
        static_assert(std::is_same_v<T, FarPtr>, "a data-segment variable is a byte, word, dword or far pointer");
        set_word_at(mem, o, value.offset);
        set_word_at(mem, o + 2, value.segment);
    }
}

// The bytes of a variable as a byte table, low byte first: for saving and
// restoring a place whole.
template <class T>
constexpr DsTable<std::uint8_t, kDsSize<T>> ds_bytes_of(DsVar<T> var) {
    return DsTable<std::uint8_t, kDsSize<T>>{var.offset};
}

template <class Layout>
constexpr DsTable<std::uint8_t, Layout::kSize> ds_bytes_of(DsRecord<Layout> record) {
    return DsTable<std::uint8_t, Layout::kSize>{record.offset};
}

// Copies a record byte by byte, upward, each offset wrapping in the segment.
template <class Layout>
void ds_copy_record(Image& mem, DsRecord<Layout> from, DsRecord<Layout> to) {
    for (std::uint32_t i = 0; i < Layout::kSize; ++i)
        ds_detail::set_byte_at(mem, to.offset + i, ds_detail::byte_at(mem, from.offset + i));
}

// --- record layouts ---------------------------------------------------------

// Three signed words x, y, z: a point of the classic track.
struct Point3 : DsLayout {
    static constexpr std::uint32_t kSize = 6;
};
namespace point3 {
inline constexpr DsField<Point3, std::int16_t> kX{0};
inline constexpr DsField<Point3, std::int16_t> kY{2};
inline constexpr DsField<Point3, std::int16_t> kZ{4};
}  // namespace point3

// A shape descriptor of the box tests: half extents along x and z, the
// height, and the reach of the quick distance test.
struct ShapeDesc : DsLayout {
    static constexpr std::uint32_t kSize = 8;
};
namespace shape_desc {
inline constexpr DsField<ShapeDesc, std::int16_t> kHalfX{0};
inline constexpr DsField<ShapeDesc, std::int16_t> kHeight{2};
inline constexpr DsField<ShapeDesc, std::int16_t> kHalfZ{4};
inline constexpr DsField<ShapeDesc, std::uint16_t> kReach{6};
}  // namespace shape_desc

// The aim target of a car (record byte 164 on): the aim point, both ends of
// the aim segment across the road (y -1: no height) and the second-list flag.
struct AimTarget : DsLayout {
    static constexpr std::uint32_t kSize = 19;
};
namespace aim_target {
inline constexpr DsField<AimTarget, Point3> kAim{0};
inline constexpr DsField<AimTarget, Point3> kFirstEnd{6};
inline constexpr DsField<AimTarget, Point3> kSecondEnd{12};
inline constexpr DsField<AimTarget, std::uint8_t> kSecondList{18};
}  // namespace aim_target

// The 208-byte classic car record. Field names follow the car state's.
struct CarRecord : DsLayout {
    static constexpr std::uint32_t kSize = 208;
};
namespace car_record {
inline constexpr DsFieldTable<CarRecord, std::int32_t, 3> kPosition{0};  // 32-bit fine units (x 64)
inline constexpr DsFieldTable<CarRecord, std::int32_t, 3> kPositionCopy{12};
inline constexpr DsFieldTable<CarRecord, std::int16_t, 3> kAngles{24};  // carAngles: heading, pitch, roll
inline constexpr DsField<CarRecord, std::int16_t> kHeading{24};
inline constexpr DsField<CarRecord, std::int16_t> kPitch{26};
inline constexpr DsField<CarRecord, std::int16_t> kRoll{28};
inline constexpr DsField<CarRecord, std::int16_t> kPseudoGravity{30};  // car_pseudoGravity
inline constexpr DsField<CarRecord, std::int16_t> kSteeringAngle{32};  // car_steeringAngle
inline constexpr DsField<CarRecord, std::uint16_t> kCurrRpm{34};       // car_currpm
inline constexpr DsField<CarRecord, std::uint16_t> kLastRpm{36};       // car_lastrpm
inline constexpr DsField<CarRecord, std::int16_t> kIdleRpm2{38};       // car_idlerpm2
inline constexpr DsField<CarRecord, std::uint16_t> kWord40{40};
inline constexpr DsField<CarRecord, std::uint16_t> kSpeed{42};           // car_speed
inline constexpr DsField<CarRecord, std::uint16_t> kSpeed2{44};          // car_speed2
inline constexpr DsField<CarRecord, std::uint16_t> kLastSpeed{46};       // car_lastspeed
inline constexpr DsField<CarRecord, std::uint16_t> kGearRatio{48};       // car_gearratio
inline constexpr DsField<CarRecord, std::uint16_t> kGearRatioShr8{50};   // car_gearratioshr8
inline constexpr DsField<CarRecord, std::int16_t> kKnobX{52};            // car_knob_x
inline constexpr DsField<CarRecord, std::int16_t> kWheelAngle{54};       // car_wheelAngle
inline constexpr DsField<CarRecord, std::int16_t> kKnobY{56};            // car_knob_y
inline constexpr DsField<CarRecord, std::int16_t> kKnobX2{58};           // car_knob_x2
inline constexpr DsField<CarRecord, std::int16_t> kKnobY2{60};           // car_knob_y2
inline constexpr DsField<CarRecord, std::int16_t> kAngleZ{62};           // car_angle_z
inline constexpr DsField<CarRecord, std::int16_t> kFrontWheelAngle{64};  // car_40MfrontWhlAngle
inline constexpr DsField<CarRecord, std::int16_t> kField42{66};          // field_42
inline constexpr DsField<CarRecord, std::int16_t> kDemandedGrip{68};     // car_demandedGrip
inline constexpr DsField<CarRecord, std::int16_t> kSurfaceGripSum{70};   // car_surfacegrip_sum
inline constexpr DsField<CarRecord, std::uint16_t> kAimHeading{72};
inline constexpr DsField<CarRecord, std::uint16_t> kRoutePosition{74};  // the opponent's place on its route
inline constexpr DsFieldTable<CarRecord, std::int16_t, 4> kWheelWord76{76};
inline constexpr DsFieldTable<CarRecord, std::int16_t, 4> kWheelWord84{84};
inline constexpr DsFieldTable<CarRecord, std::int16_t, 4> kWords92{92};
inline constexpr DsFieldTable<CarRecord, std::int16_t, 4> kWheelWord100{100};
inline constexpr DsFieldTable<CarRecord, std::int16_t, 4> kWheelWord108{108};
inline constexpr DsFieldTable<CarRecord, Point3, 8> kWheelVectors{116};  // 116 (4 wheels) and 140 (4 more)
inline constexpr DsField<CarRecord, AimTarget> kAimTarget{164};
inline constexpr DsField<CarRecord, std::uint8_t> kIsBraking{188};           // car_is_braking
inline constexpr DsField<CarRecord, std::uint8_t> kIsAccelerating{189};      // car_is_accelerating
inline constexpr DsField<CarRecord, std::int8_t> kCurrentGear{190};          // car_current_gear
inline constexpr DsField<CarRecord, std::uint8_t> kSumSurfFrontWheels{191};  // car_sumSurfFrontWheels
inline constexpr DsField<CarRecord, std::uint8_t> kSumSurfRearWheels{192};   // car_sumSurfRearWheels
inline constexpr DsField<CarRecord, std::uint8_t> kSumSurfAllWheels{193};    // car_sumSurfAllWheels
inline constexpr DsFieldTable<CarRecord, std::uint8_t, 4> kWheelSurface{194};
inline constexpr DsField<CarRecord, std::uint8_t> kEngineLimiterTimer{198};  // car_engineLimiterTimer
inline constexpr DsField<CarRecord, std::uint8_t> kSlidingFlag{199};         // car_slidingFlag
inline constexpr DsField<CarRecord, std::uint8_t> kHitMarker{200};           // recordByte200: set by a car hit
inline constexpr DsField<CarRecord, std::uint8_t> kCrashBmpFlag{201};        // car_crashBmpFlag: race state
inline constexpr DsField<CarRecord, std::uint8_t> kChangingGear{202};        // car_changing_gear
inline constexpr DsField<CarRecord, std::uint8_t> kFpsMul2{203};             // car_fpsmul2
inline constexpr DsField<CarRecord, std::uint8_t> kTransmission{204};        // car_transmission
inline constexpr DsField<CarRecord, std::uint8_t> kLaps{205};
inline constexpr DsField<CarRecord, std::uint8_t> kAimStep{206};  // step counter along the aim points
inline constexpr DsField<CarRecord, std::uint8_t> kFieldCF{207};  // field_CF
}  // namespace car_record

// The 776-byte simulation block of a car: its data from the car file.
struct SimBlock : DsLayout {
    static constexpr std::uint32_t kSize = 776;
};
namespace sim_block {
inline constexpr DsField<SimBlock, std::uint8_t> kTopGear{0x00};
inline constexpr DsField<SimBlock, std::uint16_t> kWeight{0x02};  // also the pedals' speed divisor
inline constexpr DsField<SimBlock, std::uint16_t> kBrakeStrength{0x04};
inline constexpr DsField<SimBlock, std::uint16_t> kIdleRpm{0x06};
inline constexpr DsField<SimBlock, std::uint16_t> kDownshiftRpm{0x08};
inline constexpr DsField<SimBlock, std::uint16_t> kUpshiftRpm{0x0A};
inline constexpr DsField<SimBlock, std::uint16_t> kRevLimit{0x0C};
inline constexpr DsFieldTable<SimBlock, std::uint16_t, 7> kGearRatios{0x0E};  // per gear, gear 0 first
inline constexpr DsFieldTable<SimBlock, std::int16_t, 7, 4> kKnobX{0x1C};  // per gear; gear 0's y is the neutral line
inline constexpr DsFieldTable<SimBlock, std::int16_t, 7, 4> kKnobY{0x1E};
inline constexpr DsField<SimBlock, std::int16_t> kSpeedTableFactor{0x38};  // E of the speed table (E i i) >> 9
inline constexpr DsField<SimBlock, std::uint8_t> kLowRpmTorque{0x3A};
inline constexpr DsFieldTable<SimBlock, std::uint8_t, 104> kTorqueCurve{0x3B};  // one per 128 rpm
inline constexpr DsField<SimBlock, std::uint16_t> kGripScale{0xA4};
inline constexpr DsFieldTable<SimBlock, std::int16_t, 8> kSurfaceGrip{0xB4};  // per surface id
inline constexpr DsField<SimBlock, ShapeDesc> kShape{0xC8};
inline constexpr DsFieldTable<SimBlock, Point3, 4> kWheels{0xD2};  // lateral x, y, longitudinal z
inline constexpr DsField<SimBlock, FarPtr> kSpeedTable{0x304};     // the 64-word speed (road load) table
}  // namespace sim_block

// The 14-byte attributes of an element code.
struct ElementAttributes : DsLayout {
    static constexpr std::uint32_t kSize = 14;
};
namespace element_attributes {
inline constexpr DsField<ElementAttributes, std::uint16_t> kConnections{0};  // DS offset of the connection records
inline constexpr DsField<ElementAttributes, std::uint16_t> kOrientation{2};  // 0, 256, 512, 768
inline constexpr DsField<ElementAttributes, std::uint16_t> kShapeRef{
    4};  // DS offset of the shape record, 0x764C + 22 k
inline constexpr DsField<ElementAttributes, std::uint8_t> kSecondElement{8};  // code of a second element on the tile
inline constexpr DsField<ElementAttributes, std::uint8_t> kSurface{9};        // surface byte; base of the speed index
inline constexpr DsField<ElementAttributes, std::uint8_t> kFlags{11};         // bit 0 two rows, bit 1 two columns
inline constexpr DsField<ElementAttributes, std::int8_t> kShapeClass{12};
}  // namespace element_attributes

// One 14-byte connection of an element.
struct Connection : DsLayout {
    static constexpr std::uint32_t kSize = 14;
};
namespace connection {
inline constexpr DsField<Connection, std::uint8_t> kCount{0};  // of the first: the number of connections
inline constexpr DsField<Connection, std::uint8_t> kSide0{
    1};  // side code of end 0 (1 N, 2 S, 3 E, 4 W, 5..12 multi-tile)
inline constexpr DsField<Connection, std::uint8_t> kSide1{2};   // side code of end 1
inline constexpr DsField<Connection, std::uint8_t> kLevel0{3};  // level at end 0 (1: airborne)
inline constexpr DsField<Connection, std::uint8_t> kLevel1{4};
inline constexpr DsField<Connection, std::uint8_t> kGeometryIndex{5};  // also the opponent's number of aim points
inline constexpr DsField<Connection, std::uint16_t> kRotation{6};      // 0, 0x100, 0x200, 0x300
inline constexpr DsField<Connection, std::uint16_t> kGeometry{8};      // DS offset of the geometry list
inline constexpr DsField<Connection, std::uint16_t> kGeometryAlt{10};  // DS offset of the list for end 1, 0 for none
inline constexpr DsField<Connection, std::uint8_t> kJumpCode{
    12};  // 0 none, 0xFF landing without record, else a landing
inline constexpr DsField<Connection, std::uint8_t> kSpeedIndex{13};  // the opponent's target-speed index
}  // namespace connection

// An entry of a connection's geometry list: a segment across the road.
struct GeometryEntry : DsLayout {
    static constexpr std::uint32_t kSize = 12;
};
namespace geometry_entry {
inline constexpr DsField<GeometryEntry, Point3> kFirstEnd{0};
inline constexpr DsField<GeometryEntry, Point3> kSecondEnd{6};
}  // namespace geometry_entry

// One 18-byte slot of the memory manager.
struct MemorySlot : DsLayout {
    static constexpr std::uint32_t kSize = 18;
};
namespace memory_slot {
inline constexpr DsFieldTable<MemorySlot, std::uint8_t, 12> kName{0};
inline constexpr DsField<MemorySlot, std::uint16_t> kParagraphs{12};
inline constexpr DsField<MemorySlot, std::uint16_t> kSegment{14};
inline constexpr DsField<MemorySlot, std::uint16_t> kState{16};  // 2 in use
}  // namespace memory_slot

// The 26-byte race set-up block; the classic replay's header is a copy of it.
struct RaceSetup : DsLayout {
    static constexpr std::uint32_t kSize = 26;
};
namespace race_setup {
inline constexpr DsFieldTable<RaceSetup, std::uint8_t, 4> kCarId{0};
inline constexpr DsField<RaceSetup, std::int8_t> kGearbox{5};    // 0 manual, 1 automatic
inline constexpr DsField<RaceSetup, std::uint8_t> kOpponent{6};  // opponent number, 0 none
inline constexpr DsFieldTable<RaceSetup, std::uint8_t, 4> kOpponentCarId{7};
inline constexpr DsField<RaceSetup, std::uint8_t> kOpponentValue{11};
inline constexpr DsField<RaceSetup, std::uint8_t> kOpponentGearbox{12};
inline constexpr DsFieldTable<RaceSetup, std::uint8_t, 9> kTrackName{13};
inline constexpr DsField<RaceSetup, std::uint8_t> kFramesPerSecond{22};
inline constexpr DsField<RaceSetup, std::uint16_t> kFrameCount{24};
}  // namespace race_setup

// The race status block: times in frames, event marks and counters.
struct RaceStatus : DsLayout {
    static constexpr std::uint32_t kSize = 22;
};
namespace race_status {
inline constexpr DsFieldTable<RaceStatus, std::uint8_t, 4> kFlags{0};
inline constexpr DsField<RaceStatus, std::uint16_t> kRaceTime{4};
inline constexpr DsField<RaceStatus, std::uint16_t> kPlayerFinishTime{6};
inline constexpr DsField<RaceStatus, std::uint16_t> kOpponentFinishTime{8};
inline constexpr DsField<RaceStatus, std::uint16_t> kPlayerEventTime{10};
inline constexpr DsField<RaceStatus, std::uint16_t> kOpponentEventTime{12};
inline constexpr DsField<RaceStatus, std::uint16_t> kPenaltyTime{14};
inline constexpr DsField<RaceStatus, std::uint16_t> kStopSpeed{16};  // the player's car_speed2 at a crash or stop
inline constexpr DsField<RaceStatus, std::uint16_t> kTopSpeed{18};
inline constexpr DsField<RaceStatus, std::uint16_t> kJumpCounter{20};
}  // namespace race_status

// --- the data segment ---------------------------------------------------------
//
// Variables whose meaning the classic game does not reveal are named by
// their width and offset.

// --- the custom element records ------------------------------------------------

// The element records of a custom scene's pieces lie below the data segment,
// in image bytes 0x600 .. 0x1DE7: slot s holds its 34-byte record at
// 0x600 + 34 s (far address 0x0060:34 s) and names it by the element id
// 0x6000 + s. The record itself is words of the classic element record:
// angles, point, normal and frame.
namespace custom_elements {
inline constexpr std::uint32_t kRecordsStart = 0x600;  // image byte of slot 0
inline constexpr std::uint32_t kRecordSize = 34;
inline constexpr std::int32_t kSlotCount = 180;
inline constexpr std::uint32_t kRecordsEnd = kRecordsStart + kRecordSize * kSlotCount;  // 0x1DE8
inline constexpr std::int32_t kFirstId = 0x6000;                                        // element id of slot 0
inline constexpr std::uint16_t kSegment = 0x0060;  // far segment of the record area
constexpr std::uint32_t record_address(std::int32_t slot) { return kRecordsStart + kRecordSize * std::uint32_t(slot); }
}  // namespace custom_elements

namespace ds {

// Constant tables of the classic game.
inline constexpr DsTable<std::uint8_t, 81> kTrackTailA{0x009C};  // copied behind buffer B's track
inline constexpr DsTable<std::uint8_t, 81> kTrackTailB{0x00EE};
inline constexpr DsTable<std::int16_t, 2> kGroundHeights{0x0178};  // normal and raised ground (terrain 6)
inline constexpr DsRecord<ShapeDesc> kSceneryShape{0x05EA};
inline constexpr DsRecord<ShapeDesc> kElementPostShape{0x05F2};
inline constexpr DsRecord<ShapeDesc> kElementPointShape{0x05FA};
inline constexpr DsTable<std::int16_t, 4> kGravityWords{0x0602};
inline constexpr DsTable<std::int8_t, 64> kSteeringTable20{0x060A};    // 16 rows x 4 at 20 frames per second
inline constexpr DsTable<std::int8_t, 64> kSteeringTable10{0x064A};    // at 10 frames per second
inline constexpr DsTable<std::uint16_t, 5> kSlowdownDivisors{0x0688};  // by wheels on soft ground, 1 .. 4
inline constexpr DsTable<std::uint16_t, 4> kCornerSignX{0x0694};       // non-zero: the corner's x is negated
inline constexpr DsTable<std::uint16_t, 4> kCornerSignZ{0x069C};
inline constexpr DsRecordTable<ElementAttributes, 247> kElementAttributes{0x2098};  // up to the curve tables
// Names of the element shapes: shape record k (at 0x764C + 22 k, k <= 250) is
// named by the zero-terminated text of up to four characters at 5 k.
inline constexpr DsTable<std::uint8_t, 251 * 5> kShapeNames{0x0A50};
// Curve tables of the surface query. Band limits b (b[-1] the band below),
// lower and upper bounds, ramp steps and limits of the banked curve; slope
// heights; the band limits of class 35; the loop's steps and limits.
inline constexpr DsTable<std::int16_t> kBankBandLimits{0x2E1C};
inline constexpr DsVar<std::int16_t> kBankOuterLimit = kBankBandLimits[2];
inline constexpr DsTable<std::int16_t> kBankBounds{0x2E28};
inline constexpr DsTable<std::int16_t> kRampSteps{0x2E44};
inline constexpr DsTable<std::int16_t> kRampLowLimits{0x2E52};
inline constexpr DsTable<std::int16_t> kRampHighLimits{0x2E60};
inline constexpr DsTable<std::int16_t, 4> kSlopeHeights{0x2E6E};
inline constexpr DsTable<std::int16_t> kBandStarts{0x2E76};
inline constexpr DsTable<std::int16_t> kBandEnds{0x2E8E};
inline constexpr DsTable<std::int16_t> kLoopSteps{0x2EA6};
inline constexpr DsTable<std::int16_t> kLoopLowLimits{0x2EB4};
inline constexpr DsTable<std::int16_t> kLoopHighLimits{0x2EC2};
// Obstacle points by shape class.
inline constexpr DsRecordTable<Point3, 1> kObstaclePoints11{0x2ED0};  // classes 11, 71 .. 74
inline constexpr DsRecordTable<Point3, 8> kObstaclePoints18{0x2ED6};
inline constexpr DsRecordTable<Point3, 2> kObstaclePoints35{0x2F06};
inline constexpr DsRecordTable<Point3, 2> kObstaclePoints32{0x2F12};
inline constexpr DsRecordTable<Point3, 2> kObstaclePoints33{0x2F1E};
inline constexpr DsRecordTable<Point3, 4> kObstaclePoints34{0x2F2A};
// Tables of the track check.
inline constexpr DsTable<std::uint8_t, 6> kWorkName{0x2FA8};        // zero-terminated block name
inline constexpr DsTable<std::uint8_t, 6> kJumpTypesSide0{0x2FAE};  // byte per jump code
inline constexpr DsTable<std::uint8_t, 6> kJumpTypesSide1{0x2FB4};
inline constexpr DsTable<std::uint8_t, 20> kWestEdges{0x2FBA};  // byte per terrain code
inline constexpr DsTable<std::uint8_t, 20> kEastEdges{0x2FCE};
inline constexpr DsTable<std::uint8_t, 20> kNorthEdges{0x2FE2};
inline constexpr DsTable<std::uint8_t, 20> kSouthEdges{0x2FF6};
// Classic trigonometry.
inline constexpr DsTable<std::uint8_t, 257> kAtanTable{0x3950};
inline constexpr DsTable<std::int16_t, 257> kSineTable{0x4C84};
// The memory manager.
inline constexpr DsVar<std::uint16_t> kHighestEnd{0x4816};   // highest end segment handed out so far
inline constexpr DsVar<std::uint16_t> kFirstSlot{0x4BA0};    // offset of the first slot (never released)
inline constexpr DsVar<std::uint16_t> kTopSlot{0x4BA2};      // offset of the newest slot in use
inline constexpr DsVar<std::uint16_t> kFirstCached{0x4BA4};  // first slot above the ones in use
inline constexpr DsVar<std::uint16_t> kTableEnd{0x4BA6};     // end of the slot table

// Track geometry: tile centres and row offsets.
inline constexpr DsTable<std::int16_t, 30> kTileZ{0x750E};     // z of a tile z (surface query)
inline constexpr DsTable<std::int16_t, 29> kColumnX2{0x7558};  // x of a two-column element ([column - 1] for fillers)
inline constexpr DsTable<std::int16_t, 30> kColumnX{0xA662};   // x of a column
inline constexpr DsTable<std::int16_t, 31> kRowZ2{0x817C};     // z of a two-row element ([row + 1] for fillers)
inline constexpr DsTable<std::int16_t, 30> kRowZ{0xAA16};      // z of a row
inline constexpr DsTable<std::int16_t, 31> kTileZ2{0x931E};    // z of a two-row element by tile z ([+ 1] for fillers)
// Row offsets of the 30 x 30 grids, by tile z and by row (29 - tile z); the
// track check reads the terrain grid through the first and the element grid
// through the second.
inline constexpr DsTable<std::uint16_t, 30> kGridRowsByZ{0x8C3C};
inline constexpr DsTable<std::uint16_t, 30> kGridRowsByRow{0xA5D0};

// Far pointers to the track's tables.
inline constexpr DsVar<FarPtr> kElementGrid{0x95D2};  // track buffer A: the .TRK bytes
inline constexpr DsVar<FarPtr> kTerrainGrid{0x9D4C};
inline constexpr DsVar<FarPtr> kTrackBufferB{0x8C86};       // a copy of the track and the two tails
inline constexpr DsVar<FarPtr> kElementRecords{0x9D52};     // the 34-byte element records
inline constexpr DsVar<FarPtr> kEdgeRecords{0xACF0};        // the 6-byte wall edge records
inline constexpr DsVar<FarPtr> kPathColumns{0x9ECC};        // byte per path index
inline constexpr DsVar<FarPtr> kPathRows{0xA26A};           // byte per path index
inline constexpr DsVar<FarPtr> kPathElements{0x9264};       // byte per path index
inline constexpr DsVar<FarPtr> kPathConnections{0x9D66};    // side x 16 + connection
inline constexpr DsVar<FarPtr> kSuccessors{0x75B2};         // word per path index
inline constexpr DsVar<FarPtr> kAlternatives{0x8178};       // word per path index
inline constexpr DsVar<FarPtr> kJumpPoints{0x72C0};         // x, y, z words per jump; the scenery objects' places
inline constexpr DsVar<FarPtr> kJumpHeadings{0xA644};       // word per jump
inline constexpr DsVar<FarPtr> kJumpTypes{0xAC6C};          // byte per jump
inline constexpr DsVar<FarPtr> kCheckpointPoints{0x926C};   // x, y, z words per checkpoint
inline constexpr DsVar<FarPtr> kCheckpointHeights{0x9D44};  // word per checkpoint
inline constexpr DsVar<FarPtr> kCheckpointSecond{0x9D60};   // word per checkpoint
inline constexpr DsVar<FarPtr> kTileJumps{0xA6E6};          // 901 bytes: jump (scenery object) by tile
inline constexpr DsVar<FarPtr> kOpponentRoute{0x81D2};      // words of path indices
inline constexpr DsVar<FarPtr> kObjectBlocks{0xA2B0};       // records of 1120 bytes
inline constexpr DsVar<FarPtr> kPlayerSpeedTable{0x95CE};   // 64 words
inline constexpr DsVar<FarPtr> kOpponentSpeedTable{0x95DA};

// Results of the track check.
inline constexpr DsVar<std::uint16_t> kPathLength{0xA660};
inline constexpr DsVar<std::uint8_t> kJumpCount{0x9EC5};
inline constexpr DsVar<std::uint8_t> kCheckpointCount{0xA9FE};
inline constexpr DsVar<std::int8_t> kStartColumn{0x922A};
inline constexpr DsVar<std::int8_t> kStartOnHill{0x922B};  // 1 when the start tile is terrain 6
inline constexpr DsVar<std::int8_t> kStartRow{0x922E};
inline constexpr DsVar<std::uint16_t> kStartHeading{0x9DA6};
inline constexpr DsVar<std::uint8_t> kEndColumn{0xA620};  // where the check ended
inline constexpr DsVar<std::uint8_t> kEndRow{0xA6A6};

// Results of the surface query.
inline constexpr DsVar<std::int16_t> kSurfaceCode{0x9656};  // element record id under the point (0 base ground)
inline constexpr DsVar<std::uint8_t> kGroundKind{0x95D7};   // surface id of the ground (default 4)
inline constexpr DsVar<std::uint8_t> kElementFlag{0x95D6};
inline constexpr DsVar<std::uint16_t> kEdgeIndex{0x8B1E};    // wall edge, 0xFFFF none
inline constexpr DsVar<std::int16_t> kFirstLimit{0x931C};    // upper bound of the wall's height range
inline constexpr DsVar<std::int16_t> kSecondLimit{0x9218};   // lower bound of the wall's height range
inline constexpr DsVar<std::uint8_t> kEdgeEnable{0x81BC};    // ground continuity
inline constexpr DsVar<std::int16_t> kGroundHeight{0x927C};  // y origin of the tile
inline constexpr DsVar<std::int16_t> kTileCentreX{0x9270};
inline constexpr DsVar<std::int16_t> kTileCentreZ{0x9286};
inline constexpr DsVar<FarPtr> kSurfaceRecord{0x95F4};  // the element record under the point
inline constexpr DsVar<std::int16_t> kEdgeAngle{0xA626};
inline constexpr DsVar<std::int16_t> kEdgePointX{0x75B0};
inline constexpr DsVar<std::int16_t> kEdgePointZ{0x75BC};

// The race set-up and the cars.
inline constexpr DsRecord<RaceSetup> kRaceSetup{0x9234};
inline constexpr DsRecord<RaceSetup> kRaceSetupCopy{0x9DC0};
inline constexpr DsVar<std::uint16_t> kClassicFps{0x95DE};  // frames per second of the classic game
inline constexpr DsTable<std::uint8_t, 40> kCarName{0x8C14};
inline constexpr DsTable<std::uint8_t, 40> kOpponentCarName{0x81F7};
inline constexpr DsTable<std::uint8_t, 40> kDriverName{0xACF4};
inline constexpr DsVar<std::uint8_t> kDriverTagLetter{0xACEE};  // first character of the driver-name tag
inline constexpr DsRecord<CarRecord> kPlayerRecord{0x8E76};
inline constexpr DsRecord<CarRecord> kOpponentRecord{0x8F46};
inline constexpr DsRecord<SimBlock> kPlayerSimBlock{0xA6EA};
inline constexpr DsRecord<SimBlock> kOpponentSimBlock{0x9ED0};
inline constexpr DsTable<std::uint8_t, 16> kTargetSpeeds{0x95E0};  // from the opponent file; [0] the handicap
inline constexpr DsVar<std::uint8_t> kTargetSpeed{0x911D};         // the opponent's target speed
inline constexpr DsVar<std::uint8_t> kOvertakingSide{0x9182};      // 0 none, 1 right, 2 left

// Frame rate and per-frame constants.
inline constexpr DsVar<std::uint16_t> kFramesPerSecond{0x9260};  // 20, or 10 for frames of 0.1 s
inline constexpr DsVar<std::uint16_t> kSteeringTable{0x9278};    // DS offset of the steering table in use
inline constexpr DsVar<std::uint16_t> kRaceFrames{0xA290};       // frames per second x 30
inline constexpr DsVar<std::uint16_t> kFrameTime{0x922C};        // 100 / frames per second

// Switches and counters of the race.
inline constexpr DsVar<std::uint8_t> kFloatWorld{0x9119};  // 0 frozen start, 1 built, 2 no track queries or avoidance
inline constexpr DsVar<std::uint8_t> kIgnoreCrossings{0xA642};  // 1: body-corner plane crossings ignored
inline constexpr DsVar<std::uint8_t> kFirstEventKind{0x911A};
inline constexpr DsVar<std::uint8_t> kModeFlags{0x81F6};   // bit 2: the status block is not copied
inline constexpr DsVar<std::uint8_t> kReplayGate{0x9D48};  // crash events only while 0
inline constexpr DsVar<std::uint8_t> kSoundGate{0xA268};   // crash events only while not 0
inline constexpr DsVar<std::uint16_t> kPlayerCrashValue{0x81F4};
inline constexpr DsVar<std::uint16_t> kOpponentCrashValue{0x891C};
inline constexpr DsVar<std::uint16_t> kRaceOver{0x8E5C};
inline constexpr DsVar<std::uint16_t> kEndTimer{0x8E5E};  // frames
inline constexpr DsRecord<RaceStatus> kRaceStatus{0x8E60};
inline constexpr DsRecord<RaceStatus> kRaceStatusCopy{0x8BD8};
inline constexpr DsVar<std::uint16_t> kTimeBonus{0xA2B4};
inline constexpr DsTable<std::int16_t, 3> kCamera{0x8E44};        // x, y, z
inline constexpr DsTable<std::int16_t, 9> kCameraCopies{0x8E4A};  // three copies of the camera
inline constexpr DsTable<std::uint16_t, 4> kStartTiles{0x901A};   // column, column, row, row
inline constexpr DsTable<std::uint8_t, 6> kRandomBytes{0xA1DA};   // the classic random generator

// Crash debris: 24 slots.
inline constexpr DsVar<std::uint8_t> kCrashFlag{0x914E};
inline constexpr DsTable<std::uint8_t, 24> kDebrisKind{0x914F};
inline constexpr DsTable<std::uint8_t, 24> kDebrisOwner{0x9167};
inline constexpr DsTable<std::uint16_t, 24> kDebrisRandomA{0x9022};
inline constexpr DsTable<std::uint16_t, 24> kDebrisRandomB{0x9052};
inline constexpr DsTable<std::uint16_t, 24> kDebrisHeading{0x9082};
inline constexpr DsTable<std::uint16_t, 24> kDebrisHeight{0x90B2};  // 0 = free slot
inline constexpr DsTable<std::uint16_t, 24> kDebrisScaledHeight{0x90E2};
inline constexpr DsTable<std::uint16_t, 48> kDebrisPairs0{0x8D24};  // two words per slot
inline constexpr DsTable<std::uint16_t, 48> kDebrisPairs1{0x8D84};
inline constexpr DsTable<std::uint16_t, 48> kDebrisPairs2{0x8DE4};
inline constexpr DsTable<std::uint8_t, 48> kObjectFlags{0x911E};  // the first nine: knocked-over flags
inline constexpr DsTable<std::uint8_t, 9> kKnockedOver{kObjectFlags.offset};

// Cleared by the race start; their meaning is not known.
inline constexpr DsVar<std::uint8_t> kByte931A{0x931A};
inline constexpr DsVar<std::uint8_t> kByte9DBF{0x9DBF};
inline constexpr DsVar<std::uint16_t> kWord7592{0x7592};
inline constexpr DsVar<std::uint8_t> kByte926A{0x926A};
inline constexpr DsVar<std::uint8_t> kByte81CC{0x81CC};
inline constexpr DsVar<std::uint16_t> kWord965A{0x965A};
inline constexpr DsVar<std::uint8_t> kByte9118{0x9118};
inline constexpr DsVar<std::uint16_t> kWord9016{0x9016};
inline constexpr DsVar<std::uint16_t> kWord9018{0x9018};
inline constexpr DsVar<std::uint8_t> kByte911B{0x911B};
inline constexpr DsVar<std::uint8_t> kByte911C{0x911C};
inline constexpr DsVar<std::uint8_t> kByte917F{0x917F};
inline constexpr DsVar<std::uint8_t> kByte9180{0x9180};
inline constexpr DsVar<std::uint8_t> kByte9181{0x9181};

}  // namespace ds

}  // namespace rivlox
