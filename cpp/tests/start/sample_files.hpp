#pragma once
// The generated sample set (data/ in the source tree) and start requests
// built from it.

#include "sample_data/piece_codes.hpp"
#include "support/sample_files.hpp"

namespace classic_start_test {

using rivlox::test::base_image;
using rivlox::test::Bytes;
using rivlox::test::read_file;
using rivlox::test::request;
using rivlox::test::request_with_opponent;
using rivlox::test::sample_file;

// Element codes of the sample piece set.
namespace piece = sample::piece;

}  // namespace classic_start_test
