// Golden values: the bit patterns of every deterministic function for a fixed
// set of a few thousand inputs, kept in golden_math.txt. The same file is
// checked by the GCC -O2 and the Clang -O0 builds, so it pins the results
// across compilers and optimisation levels.
//
// To regenerate after an intended change of results:
//   YELK_WRITE_GOLDEN_MATH=<path> tests_math --gtest_filter=GoldenMath.*

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "math/vec_math.hpp"
#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

using mathtest::from_bits;
using mathtest::hex;
using mathtest::kInf;
using mathtest::kNaN;
using mathtest::Rng;

std::string hex32(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08" PRIx32, v);
    return buf;
}

// One block of the file: its inputs per line and the columns computed from them.
struct Section {
    std::string name;
    int inputs;
    std::vector<std::string> columns;
    std::function<std::vector<std::string>(const std::vector<double>&)> compute;
};

std::vector<std::string> dbl(std::initializer_list<double> v) {
    std::vector<std::string> out;
    for (double d : v) out.push_back(hex(d));
    return out;
}

double with_mode(std::int32_t mode, double (*f)(double, double), double a, double b) {
    const std::int32_t saved = trig_mode;
    trig_mode = mode;
    const double r = f(a, b);
    trig_mode = saved;
    return r;
}

std::vector<Section> sections() {
    std::vector<Section> s;
    s.push_back(
        {"unary",
         1,
         {"js_round", "js_to_uint32", "js_to_int32", "trunc_to_int32", "quick_sin", "quick_cos", "quick_cos_poly",
          "det_sin_table", "det_cos_table", "det_sin_fdlibm", "det_cos_fdlibm", "det_tan", "det_asin", "det_atan"},
         [](const std::vector<double>& in) {
             const double x = in[0];
             std::vector<std::string> out;
             out.push_back(hex(js_round(x)));
             out.push_back(hex32(js_to_uint32(x)));
             out.push_back(hex32(static_cast<std::uint32_t>(js_to_int32(x))));
             out.push_back(hex32(static_cast<std::uint32_t>(trunc_to_int32(x))));
             for (double v : {quick_sin(x), quick_cos(x), quick_cos_poly(x), det_sin_table(x), det_cos_table(x),
                              det_sin_fdlibm(x), det_cos_fdlibm(x), det_tan(x), det_asin(x), det_atan(x)}) {
                 out.push_back(hex(v));
             }
             return out;
         }});
    s.push_back({"binary",
                 2,
                 {"quick_atan2", "quick_pow", "det_atan2", "det_pow", "det_hypot", "js_max", "js_min",
                  "magic_formula_fdlibm", "magic_formula_table"},
                 [](const std::vector<double>& in) {
                     const double a = in[0], b = in[1];
                     return dbl({quick_atan2(a, b), quick_pow(a, b), det_atan2(a, b), det_pow(a, b), det_hypot(a, b),
                                 js_max(a, b), js_min(a, b), with_mode(0, magic_formula, a, b),
                                 with_mode(1, magic_formula, a, b)});
                 }});
    s.push_back({"ternary",
                 3,
                 {"det_hypot3", "quat_from_car_angles", "rotation_from_car_angles_0", "rotation_from_car_angles_1",
                  "rot_y_matrix"},
                 [](const std::vector<double>& in) {
                     std::vector<std::string> out = dbl({det_hypot3(in[0], in[1], in[2])});
                     const Quat q = quat_from_car_angles(in[0], in[1], in[2]);
                     std::string qs;
                     for (double v : q) qs += hex(v);
                     out.push_back(qs);
                     for (int order : {0, 1}) {
                         double m[9];
                         rotation_from_car_angles(m, in[0], in[1], in[2], order);
                         std::string ms;
                         for (double v : m) ms += hex(v);
                         out.push_back(ms);
                     }
                     double r[9];
                     rot_y_matrix(r, in[0]);
                     std::string rs;
                     for (double v : r) rs += hex(v);
                     out.push_back(rs);
                     return out;
                 }});
    s.push_back({"quaternion",
                 4,
                 {"quat_normalize", "classic_angles", "quat_rotate", "quat_integrate"},
                 [](const std::vector<double>& in) {
                     const Quat q{in[0], in[1], in[2], in[3]};
                     std::vector<std::string> out;
                     std::string t;
                     for (double v : quat_normalize(q)) t += hex(v);
                     out.push_back(t);
                     const ClassicAngles a = classic_angles_from_orientation(quat_normalize(q));
                     out.push_back(hex(a.heading) + hex(a.pitch) + hex(a.roll));
                     const Vec3 v = quat_rotate(quat_normalize(q), Vec3{in[1], in[3], in[0]});
                     out.push_back(hex(v.x) + hex(v.y) + hex(v.z));
                     t.clear();
                     for (double d : quat_integrate(q, Vec3{in[2], in[0], in[1]}, 0.01)) t += hex(d);
                     out.push_back(t);
                     return out;
                 }});
    return s;
}

// Values every section's inputs start with.
std::vector<double> special_values() {
    return {0.0,
            -0.0,
            1.0,
            -1.0,
            0.5,
            -0.5,
            2.0,
            3.0,
            0.49999999999999994,
            2.5,
            -2.5,
            kInf,
            -kInf,
            from_bits(0x7FF8000000000000u),
            from_bits(0xFFF8000000000000u),
            from_bits(0x7FF0000000000001u),
            from_bits(0x7FF800000000ABCDu),
            4.9406564584124654e-324,
            -2.2250738585072009e-308,
            2.2250738585072014e-308,
            1.7976931348623157e308,
            1e-300,
            1e300,
            3.141592653589793,
            1.5707963267948966,
            0.7853981633974483,
            2.356194490192345,
            1647099.0,
            1647100.0,
            105414350.0,
            105414349.0,
            1e6,
            1e7,
            1e22,
            -1e22,
            4503599627370497.0,
            2147483648.0,
            -2147483649.0,
            4294967296.5,
            1.0000000000000002,
            0.9999999999999999,
            0.126,
            0.855,
            2.426265,
            1e17,
            256.0,
            -256.0,
            512.0,
            1024.0,
            0.3333333333333333};
}

std::vector<std::vector<double>> section_inputs(const Section& sec, int count) {
    Rng rng(0x5EED0000u + static_cast<std::uint64_t>(sec.inputs));
    std::vector<double> pool = special_values();
    std::vector<std::vector<double>> rows;
    auto random_value = [&]() {
        switch (rng.next() % 4) {
            case 0: return rng.with_exponent(static_cast<int>(rng.next() % 2098) - 1074);
            case 1: return rng.with_exponent(static_cast<int>(rng.next() % 80) - 40);
            case 2: return (rng.unit() - 0.5) * 20.0;
            default: return (rng.unit() - 0.5) * 2048.0;
        }
    };
    if (sec.inputs == 1) {
        for (double v : pool) rows.push_back({v});
    } else if (sec.inputs >= 3) {
        for (double a : pool) {
            std::vector<double> row{a};
            for (int i = 1; i < sec.inputs; ++i) row.push_back(random_value());
            rows.push_back(row);
        }
    } else {
        for (double a : pool) {
            for (double b : {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, kInf, -kInf, kNaN, 1e300, 3.0}) {
                // Which of two NaN operands an operation returns is left open
                // by IEEE 754 and compilers may swap operands, so no row pairs two NaNs.
                if (std::isnan(a) && std::isnan(b)) continue;
                std::vector<double> row(static_cast<std::size_t>(sec.inputs), b);
                row[0] = a;
                rows.push_back(row);
            }
        }
    }
    while (static_cast<int>(rows.size()) < count) {
        std::vector<double> row;
        for (int i = 0; i < sec.inputs; ++i) row.push_back(random_value());
        rows.push_back(row);
    }
    return rows;
}

// Columns whose NaN results have no fixed sign: the rotation matrices are
// 3x3 products, whose sums add two NaN operands when an angle is infinite or
// NaN, and which operand's NaN a sum returns is the compiler's choice (it may
// swap the operands of an addition), so GCC -O0, -O2, -O3 and Clang -O2 give
// different signs. Such a sign cannot reach a race: the state hash covers the
// memory image only; the image is written through its byte and word setters
// alone, so a double reaches it only through the core's integer conversions,
// which map every NaN alike (truncation to -2147483648, ToInt32 and ToUint32
// to 0); a comparison is false for every NaN; and the math looks at a sign
// only after its NaN checks. These columns compare a NaN as any NaN; every
// other bit, and every other column, must match exactly.
bool nan_as_nan(const std::string& column) {
    return column == "rotation_from_car_angles_0" || column == "rotation_from_car_angles_1";
}

bool is_nan_bits(const std::string& hex16) {
    const std::uint64_t bits = std::stoull(hex16, nullptr, 16);
    return (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0;
}

// Equal results: the same hex text, or in a NaN-as-NaN column the same
// doubles (16 hex digits each) where every NaN equals every NaN.
bool same_result(const std::string& column, const std::string& got, const std::string& stored) {
    if (got == stored) return true;
    if (!nan_as_nan(column) || got.size() != stored.size() || got.size() % 16 != 0) return false;
    for (std::size_t i = 0; i < got.size(); i += 16) {
        const std::string a = got.substr(i, 16), b = stored.substr(i, 16);
        if (a != b && !(is_nan_bits(a) && is_nan_bits(b))) return false;
    }
    return true;
}

int section_size(const Section& sec) { return sec.inputs == 1 ? 1200 : sec.inputs == 2 ? 900 : 250; }

std::string golden_path() { return std::string(YELK_SOURCE_DIR) + "/cpp/tests/math/golden_math.txt"; }

void write_golden(const std::string& path) {
    std::ofstream out(path);
    ASSERT_TRUE(out) << path;
    out << "# Bit patterns of the deterministic math for fixed inputs (hex, IEEE-754 doubles;\n"
           "# 32-bit integers for the integer conversions). Checked by golden_math_test.cpp.\n";
    for (const Section& sec : sections()) {
        out << "@" << sec.name;
        for (const std::string& c : sec.columns) out << " " << c;
        out << "\n";
        for (const std::vector<double>& row : section_inputs(sec, section_size(sec))) {
            for (double v : row) out << hex(v) << " ";
            out << "|";
            for (const std::string& r : sec.compute(row)) out << " " << r;
            out << "\n";
        }
    }
}

TEST(GoldenMath, EveryFunctionMatchesTheStoredBits) {
    if (const char* path = std::getenv("YELK_WRITE_GOLDEN_MATH")) {
        write_golden(path);
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(golden_path());
    ASSERT_TRUE(in) << "cannot read " << golden_path();
    const std::vector<Section> all = sections();
    const Section* sec = nullptr;
    std::string line;
    int checked = 0, mismatches = 0;
    std::vector<int> rows_per_section(all.size(), 0);
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        if (line[0] == '@') {
            std::string name;
            words >> name;
            sec = nullptr;
            for (const Section& s : all) {
                if ("@" + s.name == name) sec = &s;
            }
            ASSERT_NE(sec, nullptr) << line;
            continue;
        }
        ASSERT_NE(sec, nullptr) << "data before a section header";
        std::vector<double> row;
        std::string w;
        while (words >> w && w != "|") row.push_back(from_bits(std::stoull(w, nullptr, 16)));
        ASSERT_EQ(static_cast<int>(row.size()), sec->inputs) << line;
        std::vector<std::string> expected;
        while (words >> w) expected.push_back(w);
        const std::vector<std::string> got = sec->compute(row);
        ASSERT_EQ(got.size(), expected.size()) << line;
        for (std::size_t c = 0; c < got.size(); ++c) {
            if (!same_result(sec->columns[c], got[c], expected[c]) && ++mismatches <= 20) {
                ADD_FAILURE() << sec->columns[c] << " of " << line.substr(0, line.find('|')) << ": got " << got[c]
                              << ", stored " << expected[c];
            }
        }
        ++rows_per_section[static_cast<std::size_t>(sec - all.data())];
        ++checked;
    }
    EXPECT_EQ(mismatches, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rows_per_section[i], section_size(all[i])) << all[i].name;
    }
    EXPECT_GE(checked, 2600);
}

// The NaN-as-NaN columns still hold every other bit: a NaN of either sign
// matches, a number in place of a NaN or a changed number does not.
TEST(GoldenMath, NanAsNanColumnsCompareEveryOtherBit) {
    const std::string one = "3ff0000000000000", two = "4000000000000000";
    const std::string plusNaN = "7ff8000000000000", minusNaN = "fff8000000000000";
    const std::string column = "rotation_from_car_angles_0";
    EXPECT_TRUE(same_result(column, plusNaN + one, minusNaN + one));
    EXPECT_FALSE(same_result(column, plusNaN + one, minusNaN + two));
    EXPECT_FALSE(same_result(column, one + one, minusNaN + one));
    EXPECT_FALSE(same_result("rot_y_matrix", plusNaN, minusNaN)) << "other columns keep the NaN's sign";
}

}  // namespace
}  // namespace rivlox
