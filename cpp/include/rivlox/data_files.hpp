#pragma once
// Files of the data root found by name: tracks, cars, opponents and start
// images. Names come from the command line, from reference files and from
// replay headers, so each one is checked before it becomes part of a path,
// and looked up ignoring the case of ASCII letters, as the classic file
// names are.

#include <string>
#include <vector>

namespace race {

// Only letters, digits, '_' and '-', and not empty: such a name cannot lead
// out of the folder it is looked up in.
bool plain_name(const std::string& name);

// A file <folder>/<prefix><name><suffix> whose name equals that ignoring ASCII
// case. True with `path` = the file and `spelled` = the name as the file
// spells it; false when there is none (or the folder cannot be read). An exact
// match wins over one that differs in case.
bool find_named_file(const std::string& folder, const std::string& prefix, const std::string& name,
                     const std::string& suffix, std::string& path, std::string& spelled);

// The names of every <prefix><name><suffix> file of a folder (case of the
// prefix and suffix ignored), as the files spell them, in byte order.
std::vector<std::string> named_files(const std::string& folder, const std::string& prefix, const std::string& suffix);

// "A, B, C", or "none" for an empty list.
std::string name_list(const std::vector<std::string>& names);

}  // namespace race
