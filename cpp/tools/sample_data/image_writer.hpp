#pragma once
// Writing the base image: data-segment values and buffers, each claimed with
// the range it occupies, so that no two tables of the sample set overlap.
//
// The places of the classic game come from rivlox/memory_map.hpp; the sample
// set chooses only where its own tables (the heap's slot table, the piece
// tables) go, and writes records there through the same typed fields.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/memory_map.hpp"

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

    // Claims a place of the data segment whole.
    template <class T>
    void claim(rivlox::DsVar<T> var, const std::string& what) {
        claim_ds(var.offset, rivlox::kDsSize<T>, what);
    }
    template <class T, std::uint32_t N>
    void claim(rivlox::DsTable<T, N> table, const std::string& what) {
        claim_ds(table.offset, rivlox::DsTable<T, N>::kBytes, what);
    }
    template <class Layout>
    void claim(rivlox::DsRecord<Layout> record, const std::string& what) {
        claim_ds(record.offset, Layout::kSize, what);
    }

    // A variable, claimed and written.
    template <class T>
    void put(rivlox::DsVar<T> var, std::type_identity_t<T> value, const std::string& what) {
        claim(var, what);
        rivlox::ds_set(mem_, var, value);
    }
    // The first values.size() elements of a table, claimed and written (each
    // value cut to the element type).
    template <class T, std::uint32_t N>
    void put(rivlox::DsTable<T, N> table, const std::vector<int>& values, const std::string& what) {
        claim_ds(table.offset, std::uint32_t(values.size()) * rivlox::kDsSize<T>, what);
        for (std::size_t i = 0; i < values.size(); ++i) rivlox::ds_set(mem_, table[std::int64_t(i)], T(values[i]));
    }
    // Bytes at a place of the sample set's own choosing.
    void bytes_at(std::uint32_t offset, const std::vector<std::uint8_t>& values, const std::string& what);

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
