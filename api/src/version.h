// The library version, shared by the instrument API and the peripheral entry points;
// each keeps its own buffer.
#pragma once

#include <cstddef>
#include <cstdio>

inline constexpr const char* TN_LIB_VERSION = "5.31-118";
inline constexpr const char* TN_LIB_REVISION = "9d0e7b58f";

inline const char* tn_formatVersion(char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s (%s)", TN_LIB_VERSION, TN_LIB_REVISION);
    return buffer;
}
