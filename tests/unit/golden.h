// Expected printed texts kept as files beside the test source that uses them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// The file `name` in the directory of `source` (pass __FILE__).
inline std::string golden_text(const std::string& source, const std::string& name) {
    const std::string dir = source.substr(0, source.rfind('/') + 1);
    std::ifstream in(dir + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#define GOLDEN(name) golden_text(__FILE__, name)
