/*
 * Keeps claimed ranges in two separate lists, data-segment offsets and linear addresses, and ends
 * the program at the first clash within a list. A range in one list is not compared with the
 * other.
 */
#include "image_writer.hpp"

#include <cstdio>
#include <cstdlib>

namespace sample {

void ImageWriter::claim(std::vector<Range>& ranges, std::uint32_t begin, std::uint32_t end, const std::string& what) {
    for (const Range& r : ranges) {
        // Ends are exclusive, so 0 to 4 and 4 to 8 may touch without a clash.
        if (begin < r.end && r.begin < end) {
            std::fprintf(stderr, "make_sample_data: %s overlaps %s\n", what.c_str(), r.what.c_str());
            std::abort();
        }
    }
    ranges.push_back(Range{begin, end, what});
}

void ImageWriter::claim_ds(std::uint32_t offset, std::uint32_t bytes, const std::string& what) {
    // The end may equal 0x10000: 2 bytes at 0xFFFE still fit.
    if (offset + bytes > 0x10000) {
        std::fprintf(stderr, "make_sample_data: %s runs past the data segment\n", what.c_str());
        std::abort();
    }
    claim(ds_, offset, offset + bytes, what);
}

void ImageWriter::claim_linear(std::uint32_t address, std::uint32_t bytes, const std::string& what) {
    if (address + bytes > mem_.size()) {
        std::fprintf(stderr, "make_sample_data: %s runs past the image\n", what.c_str());
        std::abort();
    }
    claim(linear_, address, address + bytes, what);
}

void ImageWriter::bytes_at(std::uint32_t offset, const std::vector<std::uint8_t>& values, const std::string& what) {
    // Claimed before the loop, so a clash aborts with none of these bytes written.
    claim_ds(offset, std::uint32_t(values.size()), what);
    const rivlox::DsTable<std::uint8_t> bytes{std::uint16_t(offset)};
    for (std::size_t i = 0; i < values.size(); ++i) rivlox::ds_set(mem_, bytes[std::int64_t(i)], values[i]);
}

}  // namespace sample
