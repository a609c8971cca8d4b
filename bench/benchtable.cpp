// pellux-benchtable: reads one run's results (Google Benchmark's JSON report and the
// timer and present files of pellux-bench) and prints the table of that run in
// Markdown: the times, then the ratios beside the goals they are read against.
//
//   pellux-benchtable BENCH.json TIMERS.json PRESENT.json [PROCESS.json]
//
// PROCESS.json: {"load": "...", "runs": [pellux-runbench's results, every round]}.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json.h"

namespace {

constexpr double kTickBudgetUs = 30000.0;

bool Load(const char* path, JsonValue* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pellux-benchtable: %s: cannot open\n", path);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ParseJson(text.str(), out, &error)) {
    std::fprintf(stderr, "pellux-benchtable: %s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}

double ToMicroseconds(double value, const std::string& unit) {
  if (unit == "ns") return value / 1000;
  if (unit == "ms") return value * 1000;
  if (unit == "s") return value * 1e6;
  return value;
}

// One benchmark's median over the repetitions (or its only run), with its counters.
struct Result {
  double us = NAN;
  std::map<std::string, double> counters;
};

// A run's name without the parts Google Benchmark adds for how it was run
// ("/iterations:60", "/manual_time"): BM_Tick/50, BM_GameFrameBytes/30.
std::string BaseName(const std::string& name) {
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = std::min(name.find('/', start), name.size());
    std::string part = name.substr(start, end - start);
    if (start == 0 || (part != "manual_time" && part.rfind("iterations:", 0) != 0)) out += (start ? "/" : "") + part;
    start = end + 1;
  }
  return out;
}

// A benchmark that stopped with an error is in the report as one run of time 0: it is
// named on stderr and sets *failed, never taken as a time.
std::map<std::string, Result> Medians(const JsonValue& report, std::vector<std::string>* order, bool* failed) {
  std::map<std::string, Result> out;
  const JsonValue* list = report.Find("benchmarks");
  if (!list) return out;
  static const char* kKnown[] = {"name",
                                 "run_name",
                                 "run_type",
                                 "aggregate_name",
                                 "real_time",
                                 "cpu_time",
                                 "time_unit",
                                 "iterations",
                                 "repetitions",
                                 "repetition_index",
                                 "threads",
                                 "family_index",
                                 "per_family_instance_index",
                                 "aggregate_unit",
                                 "error_occurred",
                                 "error_message"};
  std::set<std::string> reported;
  for (const JsonValue& b : list->array) {
    const JsonValue* run = b.Find("run_name");
    const JsonValue* type = b.Find("run_type");
    const JsonValue* agg = b.Find("aggregate_name");
    const JsonValue* time = b.Find("real_time");
    const JsonValue* unit = b.Find("time_unit");
    if (!run || !type || !time || !unit) continue;
    if (const JsonValue* error = b.Find("error_occurred"); error && error->kind == JsonValue::kBool && error->boolean) {
      const JsonValue* why = b.Find("error_message");
      if (!reported.insert(run->string).second) continue;  // once, not once a repetition
      std::fprintf(stderr, "pellux-benchtable: %s did not run: %s\n", run->string.c_str(),
                   why ? why->string.c_str() : "no reason given");
      *failed = true;
      continue;
    }
    bool aggregate = type->string == "aggregate";
    if (aggregate && (!agg || agg->string != "median")) continue;
    const std::string name = BaseName(run->string);
    if (!out.count(name)) order->push_back(name);
    Result& r = out[name];
    if (!aggregate && !std::isnan(r.us)) continue;  // single runs: keep the first
    r.us = ToMicroseconds(time->number, unit->string);
    for (const auto& [key, value] : b.object) {
      bool known = false;
      for (const char* k : kKnown) known = known || key == k;
      if (!known && value.kind == JsonValue::kNumber) r.counters[key] = value.number;
    }
  }
  return out;
}

double Us(const std::map<std::string, Result>& m, const std::string& name) {
  auto it = m.find(name);
  return it == m.end() ? NAN : it->second.us;
}

double Counter(const std::map<std::string, Result>& m, const std::string& name, const std::string& counter) {
  auto it = m.find(name);
  if (it == m.end()) return NAN;
  auto c = it->second.counters.find(counter);
  return c == it->second.counters.end() ? NAN : c->second;
}

double Field(const JsonValue& root, const char* object, const char* field) {
  const JsonValue* o = root.Find(object);
  const JsonValue* f = o ? o->Find(field) : nullptr;
  return f && f->kind == JsonValue::kNumber ? f->number : NAN;
}

std::string Text(const JsonValue& root, const char* object, const char* field) {
  const JsonValue* o = root.Find(object);
  const JsonValue* f = o ? o->Find(field) : nullptr;
  return f ? f->string : "";
}

std::string Fmt(const char* format, double v) {
  if (std::isnan(v)) return "n/a";
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A time in microseconds: two decimals, and below one microsecond three significant
// digits, so that a call of a few nanoseconds reads as such and not as 0.01.
std::string FmtUs(double us) { return Fmt(us < 1 ? "%.3g" : "%.2f", us); }

const char* Verdict(bool met, double v) { return std::isnan(v) ? "not measured" : met ? "met" : "**missed**"; }

void Row(const std::string& what, const std::string& value, const std::string& goal, const char* verdict) {
  std::printf("| %s | %s | %s | %s |\n", what.c_str(), value.c_str(), goal.c_str(), verdict);
}

double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x) || x < 0; }), v.end());
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The whole program: every run of one name, the median of each figure over the runs.
struct ProcessFigures {
  double cpu = NAN, us = NAN, rss_kb = NAN, allocs = NAN, first_ms = NAN;
  int runs = 0;
  // Each run's CPU over that of the floor's run just before it. The machine moves more
  // from minute to minute than the programs differ, so a program is compared with a floor
  // that met the same state of it.
  std::vector<double> cpu_ratios;
};

struct CpuRatio {
  double median = NAN, least = NAN, greatest = NAN;
};

CpuRatio RatioToFloor(const ProcessFigures& program) {
  const std::vector<double>& v = program.cpu_ratios;
  CpuRatio r;
  if (v.empty()) return r;
  r.median = Median(v);
  r.least = *std::min_element(v.begin(), v.end());
  r.greatest = *std::max_element(v.begin(), v.end());
  return r;
}

std::string RatioText(const CpuRatio& r) {
  if (std::isnan(r.median)) return "n/a";
  return Fmt("%.2f", r.median) + " (" + Fmt("%.2f", r.least) + " to " + Fmt("%.2f", r.greatest) + ")";
}

double Number(const JsonValue& run, const char* key) {
  const JsonValue* v = run.Find(key);
  return v && v->kind == JsonValue::kNumber ? v->number : NAN;
}

std::map<std::string, ProcessFigures> ProcessMedians(const JsonValue& root) {
  static const char* kKeys[] = {"cpu_percent", "us_per_tick", "peak_rss_kb", "allocs_per_s", "first_frame_ms"};
  std::map<std::string, std::map<std::string, std::vector<double>>> all;
  std::map<std::string, ProcessFigures> out;
  double floor_cpu = NAN;  // the last floor run's
  if (const JsonValue* runs = root.Find("runs")) {
    for (const JsonValue& run : runs->array) {
      const JsonValue* name = run.Find("name");
      if (name == nullptr) continue;
      ProcessFigures& f = out[name->string];
      ++f.runs;
      for (const char* key : kKeys) all[name->string][key].push_back(Number(run, key));
      const double cpu = Number(run, "cpu_percent");
      if (name->string == "minpresent") {
        floor_cpu = cpu;
      } else if (std::isfinite(cpu / floor_cpu) && cpu / floor_cpu > 0) {
        f.cpu_ratios.push_back(cpu / floor_cpu);
      }
    }
  }
  for (auto& [name, figures] : all) {
    ProcessFigures& f = out[name];
    f.cpu = Median(figures["cpu_percent"]);
    f.us = Median(figures["us_per_tick"]);
    f.rss_kb = Median(figures["peak_rss_kb"]);
    f.allocs = Median(figures["allocs_per_s"]);
    f.first_ms = Median(figures["first_frame_ms"]);
  }
  return out;
}

void PrintProcess(const JsonValue& root) {
  auto m = ProcessMedians(root);
  struct Program {
    const char* key;
    const char* what;
    double cpu_goal;  // at most this many times the floor's CPU
  };
  static const Program kPrograms[] = {
      {"minpresent", "minimal SDL2 presenter (the floor)", NAN},
      {"minpresent24", "the floor drawing the game's 24-bit frame (filled, widened)", NAN},
      {"ready", "pellux, ready screen", 1.25},
      {"play50", "pellux, play held at 50 bullets", 1.25},
      {"play500", "pellux, play held at 500 bullets", 1.5},
      {"gameover", "pellux, game-over screen", 1.25},
  };
  const JsonValue* load_value = root.Find("load");
  const std::string load = load_value != nullptr ? load_value->string : "unknown";
  std::printf(
      "\nThe whole program under Xvfb (medians of %d runs of each program, and of %d of the floor, one before\n"
      "each; the programs pinned to one CPU; load average at the start: %s):\n\n",
      m.count("ready") ? m["ready"].runs : 0, m.count("minpresent") ? m["minpresent"].runs : 0, load.c_str());
  std::printf(
      "The ready screen is the game itself, build-bench/pellux (Release); play and the game-over screen are its bench "
      "build\n"
      "(pellux-benchgame: the same window, game and platform, its tick staged as the frame benchmarks\n"
      "stage it), whose first frame comes after the staging and says nothing. CPU: the run time of all\n"
      "the process's threads (/proc/PID/task/*/schedstat) over the run; peak RSS: VmHWM at its end;\n"
      "allocations: a malloc counter preloaded into the process (bench/malloc_count.c), all threads\n"
      "and libraries; first frame: from the fork to the window's first frame on screen. Every run of a\n"
      "program comes straight after a run of the floor, and a CPU ratio below is the median of the runs'\n"
      "ratios to those floor runs, the least and the greatest in brackets: the machine moves more from\n"
      "minute to minute than the programs differ. The floor presents through SDL's window surface,\n"
      "an XSync (and its reply, one allocation) a frame; the game, on a local X server, through shared\n"
      "memory of its own, which waits for no reply.\n\n");
  std::printf(
      "| Program | CPU, %% of a core | us per 30 ms | peak RSS, MB | allocations/s | first frame, ms |\n"
      "|---|---:|---:|---:|---:|---:|\n");
  for (const Program& p : kPrograms) {
    if (!m.count(p.key)) continue;
    const ProcessFigures& f = m[p.key];
    std::printf("| %s | %s | %s | %s | %s | %s |\n", p.what, Fmt("%.3f", f.cpu).c_str(), Fmt("%.1f", f.us).c_str(),
                Fmt("%.1f", f.rss_kb / 1024).c_str(), Fmt("%.1f", f.allocs).c_str(), Fmt("%.1f", f.first_ms).c_str());
  }
  if (!m.count("minpresent")) return;
  const ProcessFigures floor = m["minpresent"];
  std::printf("\n| Measure | Value | Goal | Verdict |\n|---|---:|---|---|\n");
  double worst_rss = NAN, worst_allocs = NAN;
  for (const Program& p : kPrograms) {
    if (std::isnan(p.cpu_goal) || !m.count(p.key)) continue;
    const ProcessFigures& f = m[p.key];
    const CpuRatio r = RatioToFloor(f);
    Row(std::string("CPU: ") + p.what + " / floor", RatioText(r), "<= " + Fmt("%.2f", p.cpu_goal),
        Verdict(r.median <= p.cpu_goal, r.median));
    if (std::isnan(worst_rss) || f.rss_kb > worst_rss) worst_rss = f.rss_kb;
    if (std::isnan(worst_allocs) || f.allocs > worst_allocs) worst_allocs = f.allocs;
  }
  // Not a goal: what the frame's own bytes cost, the least any program drawing this
  // frame would pay beside the floor.
  if (m.count("minpresent24")) {
    const CpuRatio frame = RatioToFloor(m["minpresent24"]);
    Row("CPU: the floor drawing the game's 24-bit frame / floor", RatioText(frame), "(for comparison)", "-");
    // What the game costs beyond its frame's bytes: its timer, drawing, texts and window.
    for (const Program& p : kPrograms) {
      if (std::isnan(p.cpu_goal) || !m.count(p.key)) continue;
      const double own = RatioToFloor(m[p.key]).median / frame.median;
      Row(std::string("CPU: ") + p.what + " / the floor drawing its frame", Fmt("%.2f", own), "(for comparison)", "-");
    }
  }
  double v = worst_rss / floor.rss_kb;
  Row("peak RSS: the game's largest / floor", Fmt("%.2f", v), "<= 1.5", Verdict(v <= 1.5, v));
  Row("allocations/s: the game's most, steady state", Fmt("%.1f", worst_allocs),
      "<= the floor's (" + Fmt("%.1f", floor.allocs) + ")", Verdict(worst_allocs <= floor.allocs, worst_allocs));
  if (m.count("ready")) {
    v = m["ready"].first_ms / floor.first_ms;
    Row("first frame: pellux / floor", Fmt("%.2f", v), "<= 1.5", Verdict(v <= 1.5, v));
    // The game's first frame is its first tick's, one timer period after the timer starts;
    // without that wait the figure is the start-up alone.
    v = (m["ready"].first_ms - kTickBudgetUs / 1000) / floor.first_ms;
    Row("first frame less the one 30 ms period before the first tick: pellux / floor", Fmt("%.2f", v),
        "(for comparison)", "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: pellux-benchtable BENCH.json TIMERS.json PRESENT.json [PROCESS.json]\n");
    return 2;
  }
  JsonValue bench, timers, present, process;
  if (!Load(argv[1], &bench) || !Load(argv[2], &timers) || !Load(argv[3], &present)) return 1;
  if (argc == 5 && !Load(argv[4], &process)) return 1;
  std::vector<std::string> order;
  bool failed = false;
  auto m = Medians(bench, &order, &failed);
  if (failed) return 1;

  std::printf(
      "What is measured: BM_Render/N is CGame::Render of the game in play with N bullets into\n"
      "the window's own bitmap (32 bits, rows from the top: at scale 1 on X11 it is what the\n"
      "server reads), the final copy included, which widens every pixel of the 24-bit frame;\n"
      "BM_Render24 the same into a 24-bit target, a plain final copy, for comparison. The\n"
      "ratios use BM_Render, the window the game really draws to. BM_SDL2Frame/N is the same frame\n"
      "composed with SDL2 surfaces of 32 bits (BM_SDL2Frame24: 24), the texts rendered once by\n"
      "SDL_ttf. BM_MemcpyFloor is two copies of 360,000 bytes. BM_FloorFrameBytes/MS is the\n"
      "minimal presenter's frame alone (480,000 bytes set), BM_GameFrameBytes/MS the game's\n"
      "(the 360,000-byte back buffer filled, then widened into a 480,000-byte image), each\n"
      "straight after the last (MS 0) or after MS milliseconds asleep, as between two ticks.\n"
      "BM_Update/N and BM_Tick/N (Update, then Render) run in steady play, the play time held\n"
      "where the target is N; a hit cuts a tick short, so only whole ticks are timed (cut\n"
      "share: the ticks cut). The ones named AfterSleep (BM_RenderReadyAfterSleep too) come\n"
      "each after 30 ms asleep, as the timer's tick comes, the sleeps not timed.\n\n");
  std::printf("Times (median of the repetitions, microseconds per call):\n\n");
  std::printf("| Benchmark | us | allocs/tick | cut share |\n|---|---:|---:|---:|\n");
  for (const std::string& name : order) {
    double allocs = Counter(m, name, "allocs_per_tick"), cut = Counter(m, name, "cut_share");
    std::printf("| %s | %s | %s | %s |\n", name.c_str(), FmtUs(Us(m, name)).c_str(),
                std::isnan(allocs) ? "" : Fmt("%.3f", allocs).c_str(), std::isnan(cut) ? "" : Fmt("%.3f", cut).c_str());
  }

  const double floor = Us(m, "BM_MemcpyFloor");
  const double r50 = Us(m, "BM_Render/50"), r500 = Us(m, "BM_Render/500"), r2000 = Us(m, "BM_Render/2000");
  const double s50 = Us(m, "BM_SDL2Frame/50"), s2000 = Us(m, "BM_SDL2Frame/2000");
  const double s24_50 = Us(m, "BM_SDL2Frame24/50"), s24_2000 = Us(m, "BM_SDL2Frame24/2000");
  const double t50 = Us(m, "BM_Tick/50"), t500 = Us(m, "BM_Tick/500"), t2000 = Us(m, "BM_Tick/2000");

  std::printf("\nRatios of this run, against the goals:\n\n");
  std::printf("| Measure | Value | Goal | Verdict |\n|---|---:|---|---|\n");
  double v = r50 / s50;
  Row("Render(50) / SDL2Frame(50), 32-bit SDL surfaces", Fmt("%.3f", v), "<= 0.2 (5x faster)", Verdict(v <= 0.2, v));
  v = r2000 / s2000;
  Row("Render(2000) / SDL2Frame(2000), 32-bit SDL surfaces", Fmt("%.3f", v), "<= 0.2 (5x faster)",
      Verdict(v <= 0.2, v));
  v = r50 / s24_50;
  Row("Render(50) / SDL2Frame24(50), 24-bit SDL surfaces", Fmt("%.3f", v), "<= 0.2 (5x faster)", Verdict(v <= 0.2, v));
  v = r2000 / s24_2000;
  Row("Render(2000) / SDL2Frame24(2000), 24-bit SDL surfaces", Fmt("%.3f", v), "<= 0.2 (5x faster)",
      Verdict(v <= 0.2, v));
  v = r50 / floor;
  Row("Render(50) / MemcpyFloor, the window", Fmt("%.2f", v), "<= 2", Verdict(v <= 2, v));
  v = r500 / floor;
  Row("Render(500) / MemcpyFloor, the window", Fmt("%.2f", v), "(between)", "");
  v = r2000 / floor;
  Row("Render(2000) / MemcpyFloor, the window", Fmt("%.2f", v), "<= 2.5", Verdict(v <= 2.5, v));
  v = Us(m, "BM_RenderReady") / floor;
  Row("RenderReady / MemcpyFloor, the ready screen", Fmt("%.2f", v), "<= 2", Verdict(v <= 2, v));
  v = Us(m, "BM_RenderGameOver") / floor;
  Row("RenderGameOver / MemcpyFloor, the game-over screen", Fmt("%.2f", v), "(for comparison)", "");
  // The same frame into a 24-bit target, for comparison: a plain final copy, no widening.
  v = Us(m, "BM_Render24/50") / floor;
  Row("Render24(50) / MemcpyFloor, a 24-bit target", Fmt("%.2f", v), "(for comparison)", "");
  v = Us(m, "BM_Render24/2000") / floor;
  Row("Render24(2000) / MemcpyFloor, a 24-bit target", Fmt("%.2f", v), "(for comparison)", "");
  // The frame's bytes alone, as a tick finds the caches: warm, or after the sleep between ticks.
  const double floorWarm = Us(m, "BM_FloorFrameBytes/0"), floorIdle = Us(m, "BM_FloorFrameBytes/30");
  const double gameWarm = Us(m, "BM_GameFrameBytes/0"), gameIdle = Us(m, "BM_GameFrameBytes/30");
  Row("GameFrameBytes / FloorFrameBytes, straight after a frame", Fmt("%.2f", gameWarm / floorWarm), "(for comparison)",
      "");
  Row("GameFrameBytes / FloorFrameBytes, after 30 ms asleep", Fmt("%.2f", gameIdle / floorIdle), "(for comparison)",
      "");
  Row("GameFrameBytes - FloorFrameBytes, after 30 ms asleep", Fmt("%.1f us", gameIdle - floorIdle), "(for comparison)",
      "");
  Row("FloorFrameBytes after 30 ms asleep / straight after", Fmt("%.2f", floorIdle / floorWarm), "(for comparison)",
      "");
  v = t2000 / kTickBudgetUs * 100;
  Row("Tick(2000) share of the 30 ms tick", Fmt("%.3f %%", v), "< 1 %", Verdict(v < 1, v));
  Row("Tick(2000) / Tick(50)", Fmt("%.2f", t2000 / t50), "(growth)", "");
  // Linear growth: the cost of a bullet is the same from 500 to 2000 as from 50 to 500.
  v = ((t2000 - t500) / 1500) / ((t500 - t50) / 450);
  Row("Tick cost per bullet, 500..2000 over 50..500", Fmt("%.2f", v), "0.5 to 2 (linear)",
      Verdict(v >= 0.5 && v <= 2, v));
  for (const char* n : {"50", "500", "2000"}) {
    std::string name = std::string("BM_Tick/") + n;
    v = Counter(m, name, "allocs_per_tick");
    Row(std::string("heap allocations per tick, ") + n + " bullets", Fmt("%.3f", v), "0", Verdict(v == 0, v));
  }

  std::printf("\nTimers, 30 ms period (milliseconds):\n\n");
  std::printf(
      "| Timer | ticks | missing | mean period | median late | p99 late | max late | drift |"
      "\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const char* t : {"timeSetEvent", "SDL_AddTimer"}) {
    std::printf(
        "| %s | %s | %s | %s | %s | %s | %s | %s |\n", t, Fmt("%.0f", Field(timers, t, "ticks")).c_str(),
        Fmt("%.0f", Field(timers, t, "missing")).c_str(), Fmt("%.4f", Field(timers, t, "mean_period_ms")).c_str(),
        Fmt("%.3f", Field(timers, t, "median_late_ms")).c_str(), Fmt("%.3f", Field(timers, t, "p99_late_ms")).c_str(),
        Fmt("%.3f", Field(timers, t, "max_late_ms")).c_str(), Fmt("%.3f", Field(timers, t, "drift_ms")).c_str());
  }
  std::printf("\n| Measure | Value | Goal | Verdict |\n|---|---:|---|---|\n");
  v = std::fabs(Field(timers, "timeSetEvent", "mean_period_ms") - 30.0);
  Row("timeSetEvent: mean period - 30 ms", Fmt("%.4f ms", v), "<= 0.01 ms", Verdict(v <= 0.01, v));
  v = Field(timers, "timeSetEvent", "p99_late_ms");
  Row("timeSetEvent: p99 lateness", Fmt("%.3f ms", v), "< 0.5 ms (idle machine)", Verdict(v < 0.5, v));
  v = std::fabs(Field(timers, "timeSetEvent", "drift_ms"));
  Row("timeSetEvent: drift after the run", Fmt("%.3f ms", v), "< 1 ms", Verdict(v < 1, v));

  std::printf("\nPresenting a 400 x 300 frame to a window (Xvfb):\n\n");
  std::printf("| Path | Detail | us per present |\n|---|---|---:|\n");
  for (const char* p : {"renderer", "surface_default", "surface_noaccel"}) {
    std::printf("| %s | %s | %s |\n", Text(present, p, "name").c_str(), Text(present, p, "detail").c_str(),
                Fmt("%.1f", Field(present, p, "us")).c_str());
  }
  const char* cheapest = nullptr;
  for (const char* p : {"renderer", "surface_default", "surface_noaccel"}) {
    double us = Field(present, p, "us");
    if (!std::isnan(us) && (!cheapest || us < Field(present, cheapest, "us"))) cheapest = p;
  }
  if (cheapest) std::printf("\nCheapest path: %s.\n", Text(present, cheapest, "name").c_str());
  if (argc == 5) PrintProcess(process);
  return 0;
}
