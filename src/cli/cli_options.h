#pragma once
// Command-line options of the console front end: every run setting by its control name
// (--tKensa=山田 or --tKensa 山田) or by a readable alias (--inspector=山田), list values as
// shown in the main window or by a readable alias (--mode=hole), the text attributes, the
// engine's length unit, --help and --version.

#include <string>
#include <vector>

#include "run/run_settings.h"

namespace verolin {

struct CliOptions {
  bool help = false;
  bool version = false;
  std::string lengthUnit;  // "", "Millimeter" or "Inch"
  std::string picture;     // PNG file for the 3-D view of the result; empty: none
  std::string report;      // PDF file for the report of the result; empty: none
  // --colour-map=on: the picture and the report colour the points by their deviation.
  bool colourMap = false;
  // --outside: "normal" (loose faces' normals point out of the material), "unknown", or empty to
  // keep the desktop program's setting.
  std::string outside;
  // --reference: "all-faces" (every face of every shown body of the set), "named" (shapes named as
  // surfaces), or empty to keep the desktop program's setting.
  std::string reference;
  // (control name, value) in command-line order; applied after the parameter file. Aliases are
  // already turned into control names; values are as given.
  std::vector<std::pair<std::string, std::string>> settings;
};

struct CliParseResult {
  CliOptions options;
  std::string error;  // empty when the command line is usable
};

CliParseResult ParseCliArguments(const std::vector<std::string>& args);

// Applies one setting by its control name; a list takes one of its entries or an entry's alias.
// Returns an error text for an unknown name or a value the list does not offer.
std::string ApplyCliSetting(const std::string& name, const std::string& value,
                            RunSettings& settings, TextAttributes& attributes);

// The --help text: every option with its alias, the main window's caption and its values, then
// the exit statuses.
std::string CliUsage();

// The --version text.
std::string CliVersion();

}  // namespace verolin
