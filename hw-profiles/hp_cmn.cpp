// Model detection: the model id in the EEPROM key block selects one profile record for
// the life of the process. A failed detection selects nothing and is retried (with its
// messages) on the next query.
#include "hp_cmn.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "hp_models.h"

namespace {

constexpr const char* kEepromPath = "/sys/bus/i2c/devices/0-0050/eeprom";
constexpr long kKeyBlockOffset = 0x1804;
constexpr size_t kKeyBlockSize = 1024;
constexpr size_t kMaxModelIdLen = 253;
constexpr size_t kMaxMacLen = 18;

struct ModelId {
    const char* id;
    tn_HPeModels_t model;
};

// "lumo_m01b" is a second id of LUMO_M01.
constexpr ModelId kModelIds[] = {
    {"lumo_m00", LUMO_M00}, {"lumo_m01", LUMO_M01}, {"lumo_m01b", LUMO_M01}, {"lumo_m02", LUMO_M02},
    {"lumo_m03", LUMO_M03}, {"lumo_m04", LUMO_M04}, {"lumo_m05", LUMO_M05}, {"lumo_m06", LUMO_M06},
    {"lumo_m07", LUMO_M07}, {"lumo_m08", LUMO_M08}, {"lumo_m09", LUMO_M09}, {"lumo_m10", LUMO_M10},
    {"lumo_m11", LUMO_M11}, {"lumo_m12", LUMO_M12}, {"lumo_m13", LUMO_M13}, {"lumo_m14", LUMO_M14},
    {"lumo_m15", LUMO_M15}, {"lumo_m16", LUMO_M16}, {"lumo_m17", LUMO_M17}, {"lumo_m18", LUMO_M18},
    {"lumo_m19", LUMO_M19}, {"lumo_m20", LUMO_M20}, {"lumo_m21", LUMO_M21}, {"lumo_m22", LUMO_M22},
    {"lumo_m23", LUMO_M23}, {"lumo_m24", LUMO_M24}, {"lumo_m25", LUMO_M25}, {"lumo_m26", LUMO_M26},
    {"lumo_m27", LUMO_M27}, {"lumo_m28", LUMO_M28}, {"lumo_m29", LUMO_M29},
};

const tn_HPProfile_t* g_profile = nullptr;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using CText = std::unique_ptr<char, FreeDeleter>;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Copies a value into a malloc'd text; a failed copy leaves the previous value.
void keepValue(CText& slot, const char* value, size_t len) {
    char* copy = strndup(value, len);
    if (copy) slot.reset(copy);
}

void copyText(char* dst, size_t size, const char* src) {
    const size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void convertToLowerCase(char* text) {
    for (char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

bool hp_checkModel(char* id, const char* mac) {
    char as_read[255];
    copyText(as_read, sizeof as_read, id);
    convertToLowerCase(id);
    for (const ModelId& entry : kModelIds) {
        if (std::strcmp(id, entry.id) != 0) continue;
        tn_HPProfile_t* profile = hp_cmn_getProfile(entry.model);
        copyText(profile->eeprom_id, sizeof profile->eeprom_id, as_read);
        if (mac) copyText(profile->eth_mac, sizeof profile->eth_mac, mac);
        g_profile = profile;
        return true;
    }
    std::fprintf(stderr, "[Fatal error] Unknown model \"%s\"", id);
    return false;
}

int hp_cmn_Init() {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(kEepromPath, "rb"));
    if (!file) {
        std::fprintf(stderr, "[hp_cmn_Init] Error open eeprom: %d\n", errno);
        return TN_HP_ERR_EEPROM;
    }
    if (std::fseek(file.get(), kKeyBlockOffset, SEEK_SET) != 0) {
        file.reset();
        std::fprintf(stderr, "[hp_cmn_Init] Error open eeprom\n");
        return TN_HP_ERR_EEPROM;
    }
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kKeyBlockSize]);
    if (!buf) return TN_HP_ERR_ALLOC;
    const size_t n = std::fread(buf.get(), 1, kKeyBlockSize, file.get());

    CText model_id;
    CText mac;
    size_t pos = 0;
    while (pos < n) {
        const char* str = buf.get() + pos;
        const size_t len = strnlen(str, n - pos);
        // A last string without its NUL is dropped: it reached the end of what was read
        // and may have been cut there.
        if (len == n - pos) break;
        if (len == 0) break;
        pos += len + 1;

        const char* eq = static_cast<const char*>(std::memchr(str, '=', len));
        if (!eq) continue;
        const size_t key_len = static_cast<size_t>(eq - str);
        const char* value = eq + 1;
        const size_t value_len = len - key_len - 1;
        if (value_len == 0) continue;
        if (key_len == 6 && std::memcmp(str, "hw_rev", 6) == 0) {
            if (value_len <= kMaxModelIdLen) keepValue(model_id, value, value_len);
        } else if (key_len == 7 && std::memcmp(str, "ethaddr", 7) == 0) {
            if (value_len <= kMaxMacLen) keepValue(mac, value, value_len);
        }
    }
    file.reset();
    buf.reset();

    if (!model_id) return TN_HP_ERR_NO_MODEL_KEY;
    return hp_checkModel(model_id.get(), mac.get()) ? TN_HP_SUCCESS : TN_HP_ERR_UNKNOWN_MODEL;
}

const tn_HPProfile_t* hp_cmn_GetLoadedProfile() { return g_profile; }

const tn_HPProfile_t* getProfile(int* status) {
    if (!g_profile) {
        const int st = hp_cmn_Init();
        if (st != TN_HP_SUCCESS) {
            if (status) *status = st;
            return nullptr;
        }
    }
    if (status) *status = TN_HP_SUCCESS;
    return g_profile;
}

const tn_HPProfile_t* getProfileDefualt() {
    if (!g_profile) hp_cmn_Init();
    return g_profile ? g_profile : getProfile_LUMO_M00();
}
