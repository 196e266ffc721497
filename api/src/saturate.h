// Float-to-integer conversion that is defined for every input: NaN gives 0, values
// beyond the target's range give its nearest limit, the rest truncate toward zero.
// A plain cast of an out-of-range float is undefined behaviour, and x86 and Arm give
// different answers for it, so every such conversion goes through here.
#pragma once

#include <limits>
#include <type_traits>

template <class To, class From>
constexpr To sat_cast(From value) noexcept {
    static_assert(std::is_integral_v<To> && std::is_floating_point_v<From>);
    constexpr To lo = std::numeric_limits<To>::min();
    constexpr To hi = std::numeric_limits<To>::max();
    if (value != value) return 0;  // NaN
    // lo is 0 or a power of two, so it converts exactly; hi may round up to the next
    // power of two, which is then the first value that no longer fits.
    if (value <= static_cast<From>(lo)) return lo;
    if (value >= static_cast<From>(hi)) return hi;
    return static_cast<To>(value);
}
