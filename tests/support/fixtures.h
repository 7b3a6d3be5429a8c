// The regression inputs kept in tests/fixtures: every input that ever broke
// a reader stays there under a name that says what it broke.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

inline std::filesystem::path FixturePath(const std::string& relative)
{
    return std::filesystem::path(PLUMWIK_SOURCE_DIR) / "tests" / "fixtures" / relative;
}

// The bytes of tests/fixtures/<relative>; empty when the file is missing.
inline std::vector<uint8_t> FixtureBytes(const std::string& relative)
{
    std::ifstream in(FixturePath(relative), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
