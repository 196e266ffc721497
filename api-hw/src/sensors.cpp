/*
 * Turns the number files of the XADC's sysfs directory into degrees Celsius and volts. A public
 * function picks the channel, and the helpers in the unnamed namespace build the path, read the
 * raw code and, for the die temperature and the supply rails, a scale file that gives thousandths
 * of the final unit. The supply input monitor is converted with fixed constants instead. Nothing
 * is cached between calls: each one opens its files again.
 */
#include "sensors.h"

#include <cstdio>

#include "log.h"

namespace {

constexpr const char* kXadcDir = "/sys/devices/soc0/axi/83c00000.xadc_wiz/iio:device1/";
// The longest path built here is under 80 characters, so snprintf has room to spare.
constexpr size_t kPathBuffer = 200;

// 12-bit full scale (4095 codes for 1 V) and the input divider of 60.99 to 4.99.
constexpr float kI4FullScale = 4095.0f;
constexpr double kI4DividerTop = 60.99;
constexpr double kI4DividerBottom = 4.99;

// 0, -1 when the file cannot be opened, 1 when it holds no number. The readers below
// log the -1 themselves, so the log line names the reader.
template <class T>
int read_number(const char* path, const char* format, T* value) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return -1;
    // An empty file gives EOF and a file of other text gives 0; the return below turns both into
    // 1.
    int n = std::fscanf(f, format, value);
    std::fclose(f);
    return n == 1 ? 0 : 1;
}

// Writes its number, 0 when the file holds none, unless the file cannot be opened.
int sens_GetValueFromFile(const char* path, int* value) {
    int v = 0;
    int status = read_number(path, "%d", &v);
    if (status < 0) {
        TN_HW_LOG_E("Can't open %s", path);
        return status;
    }
    *value = v;
    return status;
}

// Unlike the integer reader above, this one leaves the output untouched when the file holds no
// number.
int sens_GetFValueFromFile(const char* path, float* value) {
    float v = 0.0f;
    int status = read_number(path, "%f", &v);
    if (status < 0) TN_HW_LOG_E("Can't open %s", path);
    if (status == 0) *value = v;
    return status;
}

int AI4pinGetValueRaw(uint32_t* raw) {
    char path[kPathBuffer];
    std::snprintf(path, sizeof path, "%s%s", kXadcDir, "in_voltage12_raw");
    unsigned v = 0;
    int status = read_number(path, "%u", &v);
    if (status < 0) TN_HW_LOG_E("Can't open %s", path);
    if (status == 0) *raw = v;
    return status;
}

// Needs three files: (raw + offset) * scale is in thousandths of a degree. With raw 2500, offset
// -2200 and scale 120 the result is 300 * 120 / 1000 = 36.0. The raw code is stored before the
// scale is read, so a caller can get a fresh code together with a status of -1.
int GetTempValueRaw(uint32_t* raw, float* celsius) {
    char path[kPathBuffer];
    int offset = 0;
    std::snprintf(path, sizeof path, "%s%s", kXadcDir, "in_temp0_offset");
    if (sens_GetValueFromFile(path, &offset) != 0) return -1;

    int code = 0;
    std::snprintf(path, sizeof path, "%s%s", kXadcDir, "in_temp0_raw");
    int status = sens_GetValueFromFile(path, &code);
    if (status >= 0) *raw = static_cast<uint32_t>(code);
    if (status != 0) return -1;

    float scale = 0.0f;
    std::snprintf(path, sizeof path, "%s%s", kXadcDir, "in_temp0_scale");
    if (sens_GetFValueFromFile(path, &scale) != 0) return -1;

    // Wide sum: a raw code near the int limit must not overflow.
    *celsius = static_cast<float>(static_cast<int64_t>(code) + offset) * scale / 1000.0f;
    return 0;
}

// The channel name is the common stem of two files, "_raw" and "_scale". A code of 1400 with a
// scale of 0.75 is 1050 mV, stored as 1.05 V.
int GetValueRaw(const char* channel, uint32_t* raw, float* volts) {
    char path[kPathBuffer];
    int code = 0;
    std::snprintf(path, sizeof path, "%s%s_raw", kXadcDir, channel);
    int status = sens_GetValueFromFile(path, &code);
    if (status >= 0) *raw = static_cast<uint32_t>(code);
    if (status != 0) return -1;

    float scale = 0.0f;
    std::snprintf(path, sizeof path, "%s%s_scale", kXadcDir, channel);
    if (sens_GetFValueFromFile(path, &scale) != 0) return -1;

    *volts = static_cast<float>(code) * scale / 1000.0f;
    return 0;
}

}  // namespace

// Folds the status into the result, so the reason for a failure is seen only in the log.
float sens_GetCPUTemp(uint32_t* raw) {
    float celsius = 0.0f;
    return GetTempValueRaw(raw, &celsius) == 0 ? celsius : -1.0f;
}

// Full scale, code 4095, is 1 V at the pin and so 60.99 / 4.99, about 12.22 V, at the input; code
// 2048 gives about 6.11 V.
float sens_I4Volts(uint32_t code) {
    return static_cast<float>(static_cast<double>(static_cast<float>(code) / kI4FullScale) * kI4DividerTop /
                              kI4DividerBottom);
}

// Works on a local code and writes both outputs only on success, so the caller's values survive a
// failure.
int sens_GetPowerI4(uint32_t* raw, float* volts) {
    uint32_t code = 0;
    int status = AI4pinGetValueRaw(&code);
    if (status != 0) return status;
    *raw = code;
    *volts = sens_I4Volts(code);
    return 0;
}

int sens_GetPowerVCCINT(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage0_vccint", raw, volts); }
int sens_GetPowerVCCAUX(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage1_vccaux", raw, volts); }
int sens_GetPowerVCCBRAM(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage2_vccbram", raw, volts); }
int sens_GetPowerVCCPINT(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage3_vccpint", raw, volts); }
int sens_GetPowerVCCPAUX(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage4_vccpaux", raw, volts); }
int sens_GetPowerVCCDDR(uint32_t* raw, float* volts) { return GetValueRaw("in_voltage5_vccoddr", raw, volts); }
