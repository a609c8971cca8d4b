// The command lines of the two programs on arbitrary bytes. The input up to its first NUL
// is pellux's command line as the framework hands it over (the words after the program's
// name); what follows the NUL, if there is one, is PELLUX_SCALE's value. The same words
// then go to pellux-sim's option parser, which gets them split by the same rules from the
// C runtime on Windows.
//
// The split must give back the words of any line built from them by the usual quoting.
// Either parser must refuse with one line and its output untouched (pellux shows no
// control byte of the words it quotes, pellux-sim only printable ASCII), or give options
// within their bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "afx/wnd/quoted_arg.h"
#include "app/command_line.h"
#include "options.h"

namespace {

using Args = std::vector<std::string>;

// The words joined into one line as the Linux entry point joins argv.
std::string Join(const Args& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    AppendQuotedArg(a, &line);
  }
  return line;
}

// One line, whose outside bytes are never echoed raw: no control byte at all, and with
// ascii_only nothing past printable ASCII either.
void CheckRefusal(const std::string& error, bool ascii_only) {
  if (error.empty()) abort();
  for (unsigned char c : error) {
    if (c < 0x20 || c == 0x7F || (ascii_only && c > 0x7F)) abort();
  }
}

void CheckGame(const Args& args, const char* scale_env) {
  CGameOptions options;
  options.m_nScale = -1;
  options.m_strRecord = "untouched";
  std::string error;
  if (!ParseGameOptions(args, scale_env, &options, &error)) {
    CheckRefusal(error, false);
    if (options.m_nScale != -1 || options.m_strRecord != "untouched" || options.m_bHelp) abort();
    return;
  }
  if (!error.empty()) abort();
  if (options.m_nScale != 0 && (options.m_nScale < kMinScale || options.m_nScale > kMaxScale)) abort();
  if (!options.m_strRecord.empty() && !options.m_strReplay.empty()) abort();
  if (args.empty() && (options.m_bHelp || options.m_bVersion || !options.m_strRecord.empty())) abort();
}

void CheckSim(const Args& args) {
  std::vector<const char*> argv = {"pellux-sim"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  SimOptions options;
  options.ticks = 7;
  options.keys_path = "untouched";
  std::string error;
  const ParseOutcome outcome = ParseOptions(static_cast<int>(argv.size()), argv.data(), &options, &error);
  if (outcome == ParseOutcome::kError) {
    CheckRefusal(error, true);
    if (options.ticks != 7 || options.keys_path != "untouched") abort();
    return;
  }
  if (outcome != ParseOutcome::kRun) return;
  if (options.every == 0 || (options.every != 1 && options.frames_dir.empty())) abort();
  if (!options.ticks_given && options.ticks != 1000) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string line = input.substr(0, nul);
  const std::string env = nul == std::string::npos ? std::string() : input.substr(nul + 1);
  const char* scale_env = nul == std::string::npos ? nullptr : env.c_str();

  const Args args = SplitCommandLine(line.c_str());
  if (SplitCommandLine(Join(args).c_str()) != args) abort();  // the usual quoting gives the words back

  CheckGame(args, scale_env);
  CheckSim(args);
  return 0;
}
