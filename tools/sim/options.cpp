#include "options.h"

#include <string_view>

#include "key_file.h"

const char* UsageText() {
  return "usage: pellux-sim [--ticks N] [--keys FILE] [--clock-start MS] [--tick-ms MS]\n"
         "                  [--dump summary|full] [--frames DIR] [--every K] [--autopilot]\n"
         "       pellux-sim --help | --version\n"
         "\n"
         "Runs the game headless on a virtual clock and prints its state after every tick.\n"
         "\n"
         "  --ticks N          ticks to run (default 1000, or to the end of a recording;\n"
         "                     one cut short runs through its last line, any other key\n"
         "                     file at least through its last line)\n"
         "  --keys FILE        key events, one a line: 'T down KEY' or 'T up KEY', and the\n"
         "                     clock's readings of a tick: 'T clock MS [MS ...]'\n"
         "  --clock-start MS   the clock's reading in ms when the game is set up (default 0)\n"
         "  --tick-ms MS       milliseconds between ticks (default 30)\n"
         "  --dump MODE        summary: one line a tick; full: also every bullet and star\n"
         "  --frames DIR       write the frame of every K-th tick as DIR/frame-NNNNNN.png\n"
         "  --every K          with --frames: every K ticks, from tick 0 (default 1)\n"
         "  --autopilot        press Enter on the ready screen and steer away from bullets\n"
         "  --help, -h         this text\n"
         "  --version          print the version and exit\n"
         "\n"
         "KEY is RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE or a virtual-key code in hex\n"
         "(0x41). T counts from 0; '#' starts a comment. A key file holds at most 64 MiB,\n"
         "4096 bytes a line. Values are whole numbers from 0 to 4294967295; the clock wraps\n"
         "at 2^32 ms.\n";
}

ParseOutcome ParseOptions(int argc, const char* const* argv, SimOptions* options, std::string* error) {
  SimOptions parsed;
  bool every_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return ParseOutcome::kHelp;
    if (arg == "--version") return ParseOutcome::kVersion;
    if (arg == "--autopilot") {
      parsed.autopilot = true;
      continue;
    }
    // --name VALUE or --name=VALUE
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    size_t eq = arg.find('=');
    if (arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    const bool takes_value = name == "--ticks" || name == "--keys" || name == "--clock-start" || name == "--tick-ms" ||
                             name == "--dump" || name == "--frames" || name == "--every";
    if (!takes_value) {
      *error = (arg.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + QuoteForMessage(arg) +
               " (see --help)";
      return ParseOutcome::kError;
    }
    if (!has_value) {
      // A next word that looks like an option is taken as a forgotten value, as the game
      // takes it: "--frames --autopilot" must not write frames into a folder of that name.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
        *error = std::string(name) + " needs a value";
        return ParseOutcome::kError;
      }
      value = argv[++i];
    }
    if (name == "--frames") {
      if (value.empty()) {
        *error = "--frames needs a folder";
        return ParseOutcome::kError;
      }
      parsed.frames_dir = value;
    } else if (name == "--every") {
      every_given = true;
      if (!ParseWholeNumber(value, &parsed.every) || parsed.every == 0) {
        *error = "--every takes a whole number from 1 to 4294967295, not " + QuoteForMessage(value);
        return ParseOutcome::kError;
      }
    } else if (name == "--keys") {
      if (value.empty()) {
        *error = "--keys needs a file name";
        return ParseOutcome::kError;
      }
      parsed.keys_path = value;
    } else if (name == "--dump") {
      if (value == "summary") {
        parsed.dump = DumpMode::kSummary;
      } else if (value == "full") {
        parsed.dump = DumpMode::kFull;
      } else {
        *error = "--dump takes 'summary' or 'full', not " + QuoteForMessage(value);
        return ParseOutcome::kError;
      }
    } else {
      if (name == "--ticks") parsed.ticks_given = true;
      uint32_t* target = name == "--ticks"         ? &parsed.ticks
                         : name == "--clock-start" ? &parsed.clock_start
                                                   : &parsed.tick_ms;
      if (!ParseWholeNumber(value, target)) {
        *error = std::string(name) + " takes a whole number from 0 to 4294967295, not " + QuoteForMessage(value);
        return ParseOutcome::kError;
      }
    }
  }
  // Whatever its value, even the default: without frames it would do nothing.
  if (every_given && parsed.frames_dir.empty()) {
    *error = "--every needs --frames";
    return ParseOutcome::kError;
  }
  *options = parsed;
  return ParseOutcome::kRun;
}
