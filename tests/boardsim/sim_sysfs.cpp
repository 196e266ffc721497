// LED class and XADC files. The XADC defaults are those of a board at rest: about 47
// degrees, supplies at their nominal voltages, 5 V on the supply input monitor.
#include <filesystem>
#include <utility>

#include "board.h"
#include "sim_devices.h"
#include "sim_sysfs.h"

namespace fs = std::filesystem;

namespace boardsim {

namespace {

constexpr const char* kTriggers[] = {"none", "kbd-scrolllock", "mmc0", "timer", "oneshot", "heartbeat",
                                     "backlight", "gpio", "cpu0", "cpu1", "default-on"};

const std::pair<const char*, const char*> kXadcDefaults[] = {
    {"in_temp0_offset", "-2219\n"},
    {"in_temp0_raw", "2600\n"},
    {"in_temp0_scale", "123.040771484\n"},
    {"in_voltage0_vccint_raw", "1365\n"},
    {"in_voltage0_vccint_scale", "0.732421875\n"},
    {"in_voltage1_vccaux_raw", "2458\n"},
    {"in_voltage1_vccaux_scale", "0.732421875\n"},
    {"in_voltage2_vccbram_raw", "1365\n"},
    {"in_voltage2_vccbram_scale", "0.732421875\n"},
    {"in_voltage3_vccpint_raw", "1365\n"},
    {"in_voltage3_vccpint_scale", "0.732421875\n"},
    {"in_voltage4_vccpaux_raw", "2458\n"},
    {"in_voltage4_vccpaux_scale", "0.732421875\n"},
    {"in_voltage5_vccoddr_raw", "2048\n"},
    {"in_voltage5_vccoddr_scale", "0.732421875\n"},
    // The slow analog inputs, and the supply input monitor on channel 12.
    {"in_voltage8_raw", "0\n"},
    {"in_voltage9_raw", "0\n"},
    {"in_voltage10_raw", "0\n"},
    {"in_voltage11_raw", "0\n"},
    {"in_voltage12_raw", "1675\n"},
};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \n") - b + 1);
}

}  // namespace

void create_sysfs_devices(const BoardConfig&) {
    fs::remove_all("/sys/devices/platform/led-system");
    for (const char* led : {sysfs::kMmcLed, sysfs::kHeartbeatLed}) {
        write_file(std::string(led) + "/brightness", "0\n");
        sysfs::set_trigger(led, "none");
    }
    for (const auto& [name, text] : kXadcDefaults) sysfs::set_xadc(name, text);
}

namespace sysfs {

std::string trigger_file(const char* led_dir) { return std::string(led_dir) + "/trigger"; }

std::string trigger_line(const std::string& current) {
    std::string line;
    for (const char* t : kTriggers) {
        if (!line.empty()) line += ' ';
        line += t == current ? "[" + current + "]" : std::string(t);
    }
    return line + "\n";
}

void set_trigger(const char* led_dir, const std::string& current) { write_file(trigger_file(led_dir), trigger_line(current)); }

std::string settle_trigger(const char* led_dir) {
    std::string text = trim(read_file(trigger_file(led_dir)));
    size_t open = text.find('[');
    if (open != std::string::npos) return text.substr(open + 1, text.find(']', open) - open - 1);
    for (const char* t : kTriggers) {
        if (text == t) {
            set_trigger(led_dir, text);
            return text;
        }
    }
    return {};
}

std::string xadc_file(const std::string& name) { return std::string(kXadcDir) + name; }

void set_xadc(const std::string& name, const std::string& text) { write_file(xadc_file(name), text); }

}  // namespace sysfs

}  // namespace boardsim
