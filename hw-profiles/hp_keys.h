// The printed vocabulary of the profile fields: key table and value texts by key.
#pragma once

#include <string>

struct tn_HPKeyHelp_t {
    const char* key;
    const char* desc;
};

// "all" first, then the 48 value keys; ended by a null key.
extern const tn_HPKeyHelp_t table_keys_help[];

// The text of one key for a model value; "" for an unknown key, and "" with a message
// on standard error for a model value outside 0 to 29.
std::string getValueForKey(int model, const std::string& key);

// "%f", then trailing zeros and a trailing '.' removed: 20, 0.5, 1.8, 0.
std::string float_to_string_trim(float value);
