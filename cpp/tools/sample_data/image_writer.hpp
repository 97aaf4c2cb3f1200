#pragma once
// Writing the base image: data-segment values and buffers, each claimed with
// the range it occupies, so that no two tables of the sample set overlap.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/image.hpp"

namespace sample {

class ImageWriter {
public:
    explicit ImageWriter(std::size_t size) : mem_(size, 0) {}

    rivlox::Image& image() { return mem_; }

    // Marks DS:offset .. offset + bytes - 1 as taken by `what`; aborts when
    // any of it is taken already.
    void claim_ds(std::uint32_t offset, std::uint32_t bytes, const std::string& what);
    // The same for linear image addresses.
    void claim_linear(std::uint32_t address, std::uint32_t bytes, const std::string& what);

    void ds_byte(std::uint32_t offset, std::uint8_t v, const std::string& what);
    void ds_word(std::uint32_t offset, int v, const std::string& what);
    void ds_words(std::uint32_t offset, const std::vector<int>& values, const std::string& what);
    void ds_bytes(std::uint32_t offset, const std::vector<std::uint8_t>& values, const std::string& what);
    void ds_farptr(std::uint32_t offset, rivlox::FarPtr p, const std::string& what);

private:
    struct Range {
        std::uint32_t begin, end;
        std::string what;
    };
    void claim(std::vector<Range>& ranges, std::uint32_t begin, std::uint32_t end, const std::string& what);

    rivlox::Image mem_;
    std::vector<Range> ds_;
    std::vector<Range> linear_;
};

}  // namespace sample
