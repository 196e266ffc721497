// The pivot table: chosen keys (columns) for every model (rows).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "hp_cmn.h"
#include "hp_keys.h"
#include "hp_models.h"

namespace {

constexpr const char* kSpace = " \t\n\v\f\r";

// A blank, the text, then blanks: exactly `width` characters.
std::string padString(const std::string& text, size_t width) {
    std::string s = " " + text;
    s.resize(width, ' ');
    return s;
}

// Items between commas, white space stripped, empty items dropped.
std::vector<std::string> splitStringByComma(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        const size_t first = item.find_first_not_of(kSpace);
        if (first != std::string::npos) items.push_back(item.substr(first, item.find_last_not_of(kSpace) - first + 1));
        start = end + 1;
    }
    return items;
}

std::string upper(const std::string& text) {
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool containsCaseInsensitive(const std::string& text, const std::string& part) {
    if (text.empty()) return false;
    return upper(text).find(upper(part)) != std::string::npos;
}

}  // namespace

void hp_cmn_PrintPivotTable(const char* keys) {
    std::vector<std::string> items = splitStringByComma(keys);
    if (std::find(items.begin(), items.end(), "all") != items.end()) {
        items.clear();
        for (const tn_HPKeyHelp_t* k = table_keys_help + 1; k->key; ++k) items.emplace_back(k->key);
    }

    std::vector<std::string> columns = {"name"};
    for (const std::string& item : items)
        for (const tn_HPKeyHelp_t* k = table_keys_help + 1; k->key; ++k)
            if (containsCaseInsensitive(k->key, item) &&
                std::find(columns.begin(), columns.end(), k->key) == columns.end())
                columns.emplace_back(k->key);

    std::vector<std::vector<std::string>> cells(columns.size());
    std::vector<size_t> widths(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        widths[c] = columns[c].size();
        for (int model = 0; model < kHpModelCount; ++model) {
            cells[c].push_back(getValueForKey(model, columns[c]));
            widths[c] = std::max(widths[c], cells[c].back().size());
        }
    }

    size_t rule_len = columns.size() - 1;
    for (size_t w : widths) rule_len += w + 2;
    const std::string rule(rule_len, '*');

    const auto printRow = [&](auto cellText) {
        std::string line;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) line += '|';
            line += padString(cellText(c), widths[c] + 2);
        }
        std::printf("%s\n", line.c_str());
    };
    std::printf("%s\n", rule.c_str());
    printRow([&](size_t c) { return columns[c]; });
    std::printf("%s\n", rule.c_str());
    for (size_t model = 0; model < static_cast<size_t>(kHpModelCount); ++model)
        printRow([&](size_t c) { return cells[c][model]; });
}
