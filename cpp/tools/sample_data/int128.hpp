#pragma once
// 128-bit integers of our own, so the sample set's fixed-point tables come out
// with the same bytes on every target, 32-bit ones included, where the
// compiler has no 128-bit type. UInt128 wraps modulo 2^128; Int128 is its
// two's-complement reading: addition, subtraction and multiplication are the
// same bits, comparison is signed, >> is arithmetic (it floors) and / and %
// truncate toward zero, as the built-in 128-bit type of GCC and Clang does.

#include <cstdint>

namespace sample {

class UInt128 {
public:
    constexpr UInt128() = default;
    // Implicit, so that ints mix with it as with a built-in integer type.
    constexpr UInt128(std::uint64_t low) : lo_(low) {}
    constexpr UInt128(std::uint64_t high, std::uint64_t low) : hi_(high), lo_(low) {}

    constexpr std::uint64_t high() const { return hi_; }
    constexpr std::uint64_t low() const { return lo_; }

    friend constexpr bool operator==(UInt128 a, UInt128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
    friend constexpr bool operator<(UInt128 a, UInt128 b) { return a.hi_ != b.hi_ ? a.hi_ < b.hi_ : a.lo_ < b.lo_; }
    friend constexpr bool operator>(UInt128 a, UInt128 b) { return b < a; }
    friend constexpr bool operator<=(UInt128 a, UInt128 b) { return !(b < a); }
    friend constexpr bool operator>=(UInt128 a, UInt128 b) { return !(a < b); }

    friend constexpr UInt128 operator+(UInt128 a, UInt128 b) {
        const std::uint64_t low = a.lo_ + b.lo_;
        return {a.hi_ + b.hi_ + (low < a.lo_ ? 1u : 0u), low};
    }
    friend constexpr UInt128 operator-(UInt128 a, UInt128 b) {
        return {a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1u : 0u), a.lo_ - b.lo_};
    }
    friend constexpr UInt128 operator*(UInt128 a, UInt128 b) {
        // The low 128 bits of the product: the full 64 x 64 product of the
        // low words, plus the cross terms that land in the high word.
        const UInt128 low = mul64(a.lo_, b.lo_);
        return {low.hi_ + a.hi_ * b.lo_ + a.lo_ * b.hi_, low.lo_};
    }
    friend constexpr UInt128 operator<<(UInt128 a, int n) {
        if (n <= 0) return a;
        if (n >= 128) return {};
        if (n >= 64) return {a.lo_ << (n - 64), 0};
        return {(a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n};
    }
    friend constexpr UInt128 operator>>(UInt128 a, int n) {
        if (n <= 0) return a;
        if (n >= 128) return {};
        if (n >= 64) return {0, a.hi_ >> (n - 64)};
        return {a.hi_ >> n, (a.lo_ >> n) | (a.hi_ << (64 - n))};
    }
    friend constexpr UInt128 operator&(UInt128 a, UInt128 b) { return {a.hi_ & b.hi_, a.lo_ & b.lo_}; }
    friend constexpr UInt128 operator|(UInt128 a, UInt128 b) { return {a.hi_ | b.hi_, a.lo_ | b.lo_}; }
    friend constexpr UInt128 operator~(UInt128 a) { return {~a.hi_, ~a.lo_}; }
    friend constexpr UInt128 operator/(UInt128 a, UInt128 b);
    friend constexpr UInt128 operator%(UInt128 a, UInt128 b);

private:
    static constexpr UInt128 mul64(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
    }

    std::uint64_t hi_ = 0;
    std::uint64_t lo_ = 0;
};

struct UInt128Division {
    UInt128 quotient;
    UInt128 remainder;
};

// Long division bit by bit; the divisor must not be zero.
constexpr UInt128Division divide(UInt128 a, UInt128 b) {
    UInt128 quotient, remainder;
    for (int bit = 127; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((a >> bit) & UInt128(1));
        if (remainder >= b) {
            remainder = remainder - b;
            quotient = quotient | (UInt128(1) << bit);
        }
    }
    return {quotient, remainder};
}

constexpr UInt128 operator/(UInt128 a, UInt128 b) { return divide(a, b).quotient; }
constexpr UInt128 operator%(UInt128 a, UInt128 b) { return divide(a, b).remainder; }

class Int128 {
public:
    constexpr Int128() = default;
    // Implicit, as UInt128's.
    constexpr Int128(std::int64_t v) : bits_(v < 0 ? std::uint64_t(-1) : 0, std::uint64_t(v)) {}
    constexpr explicit Int128(UInt128 bits) : bits_(bits) {}

    constexpr UInt128 bits() const { return bits_; }
    constexpr bool negative() const { return (bits_.high() >> 63) != 0; }
    // The low 64 bits as a signed value (the caller knows it fits).
    constexpr explicit operator std::int64_t() const { return static_cast<std::int64_t>(bits_.low()); }

    friend constexpr bool operator==(Int128 a, Int128 b) { return a.bits_ == b.bits_; }
    friend constexpr bool operator<(Int128 a, Int128 b) {
        if (a.negative() != b.negative()) return a.negative();
        return a.bits_ < b.bits_;
    }
    friend constexpr bool operator>(Int128 a, Int128 b) { return b < a; }
    friend constexpr bool operator<=(Int128 a, Int128 b) { return !(b < a); }
    friend constexpr bool operator>=(Int128 a, Int128 b) { return !(a < b); }

    friend constexpr Int128 operator-(Int128 a) { return Int128(UInt128() - a.bits_); }
    friend constexpr Int128 operator+(Int128 a, Int128 b) { return Int128(a.bits_ + b.bits_); }
    friend constexpr Int128 operator-(Int128 a, Int128 b) { return Int128(a.bits_ - b.bits_); }
    friend constexpr Int128 operator*(Int128 a, Int128 b) { return Int128(a.bits_ * b.bits_); }
    friend constexpr Int128 operator&(Int128 a, Int128 b) { return Int128(a.bits_ & b.bits_); }
    friend constexpr Int128 operator<<(Int128 a, int n) { return Int128(a.bits_ << n); }
    friend constexpr Int128 operator>>(Int128 a, int n) {
        // Arithmetic shift: the sign fills the vacated bits, so it floors.
        if (!a.negative()) return Int128(a.bits_ >> n);
        return Int128(~(~a.bits_ >> n));
    }
    friend constexpr Int128 operator/(Int128 a, Int128 b) {
        const UInt128 q = magnitude(a) / magnitude(b);
        return a.negative() != b.negative() ? -Int128(q) : Int128(q);
    }
    friend constexpr Int128 operator%(Int128 a, Int128 b) {
        const UInt128 r = magnitude(a) % magnitude(b);
        return a.negative() ? -Int128(r) : Int128(r);
    }

    constexpr Int128& operator+=(Int128 b) { return *this = *this + b; }
    constexpr Int128& operator-=(Int128 b) { return *this = *this - b; }
    constexpr Int128& operator*=(Int128 b) { return *this = *this * b; }
    constexpr Int128& operator/=(Int128 b) { return *this = *this / b; }

private:
    static constexpr UInt128 magnitude(Int128 v) { return v.negative() ? (-v).bits_ : v.bits_; }

    UInt128 bits_;
};

}  // namespace sample
