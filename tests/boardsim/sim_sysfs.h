// Test side of the simulated LED class and XADC files in sysfs.
#pragma once

#include <string>

namespace boardsim::sysfs {

inline constexpr const char* kMmcLed = "/sys/devices/platform/led-system/leds/led8";
inline constexpr const char* kHeartbeatLed = "/sys/devices/soc0/led-system-red/leds/led9";
inline constexpr const char* kXadcDir = "/sys/devices/soc0/axi/83c00000.xadc_wiz/iio:device1/";

std::string trigger_file(const char* led_dir);  // "<dir>/trigger"

// The trigger line as the LED class shows it: every trigger, the current one in brackets.
std::string trigger_line(const std::string& current);
void set_trigger(const char* led_dir, const std::string& current);

// A plain file cannot act on a write as the LED class does: this does it afterwards.
// When the file holds a bare trigger name (what a program writes), it is turned into
// the trigger line with that trigger selected. Returns the selected trigger ("" when
// the file holds an unknown name, which the kernel would have refused).
std::string settle_trigger(const char* led_dir);

// An XADC value file, by name ("in_temp0_raw"), written as given.
std::string xadc_file(const std::string& name);
void set_xadc(const std::string& name, const std::string& text);

}  // namespace boardsim::sysfs
