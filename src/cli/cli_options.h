#pragma once
// Command-line options of the console front end: every run setting by its control name
// (--tKensa=山田 or --tKensa 山田), the text attributes, the engine's length unit and --help.

#include <string>
#include <vector>

#include "run/run_settings.h"

namespace verolin {

struct CliOptions {
  bool help = false;
  std::string lengthUnit;  // "", "Millimeter" or "Inch"
  // (control name, value) in command-line order; applied after the parameter file.
  std::vector<std::pair<std::string, std::string>> settings;
};

struct CliParseResult {
  CliOptions options;
  std::string error;  // empty when the command line is usable
};

CliParseResult ParseCliArguments(const std::vector<std::string>& args);

// Applies one setting; returns an error text for an unknown name or a value a list does not offer.
std::string ApplyCliSetting(const std::string& name, const std::string& value,
                            RunSettings& settings, TextAttributes& attributes);

std::string CliUsage();

}  // namespace verolin
