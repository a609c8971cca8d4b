/*
 * Builds a fontconfig pattern from a font request, lets fontconfig pick the nearest face, and
 * copies the picked file and its rendering settings into the caller's struct. A Korean request has
 * its match tested for a few Hangul syllables; if the test fails, a second match by language,
 * without family names, may replace the first. One lock is held through the whole of it and also
 * guards the flag for the stderr message. Each pattern has one owner at a time, and the last one
 * is destroyed only after its strings have been copied.
 */
#include "face_match.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "win32/gdi.h"

namespace w32font {

namespace {

// Windows' Korean faces and the free faces that stand in for them on Linux, tried
// after the named face so that an installed original still wins.
struct Substitute {
  // Compared without regard to case. Korean and romanised spellings share a row because a request
  // may use either.
  std::initializer_list<const char*> names;
  // In order of preference: they are appended in this order, and fontconfig favours earlier
  // families.
  std::initializer_list<const char*> standIns;
};
const Substitute kSubstitutes[] = {
    {{"굴림", "굴림체", "Gulim", "GulimChe"}, {"Baekmuk Gulim", "UnGulim", "NanumGothic"}},
    {{"돋움", "돋움체", "Dotum", "DotumChe"}, {"Baekmuk Dotum", "UnDotum", "NanumGothic"}},
    {{"바탕", "바탕체", "Batang", "BatangChe"}, {"Baekmuk Batang", "UnBatang", "NanumMyeongjo"}},
    {{"궁서", "궁서체", "Gungsuh", "GungsuhChe"}, {"UnGungseo", "Baekmuk Batang"}},
};

// Code points every Korean face has; a face without them cannot show the game's texts.
constexpr FcChar32 kHangulProbe[] = {0xAC00, 0xC900, 0xBE44, 0xD7A3};

std::mutex g_matchLock;
bool g_toldNoKorean = false;  // under g_matchLock

// Once per process: without a face that has Hangul the texts come out as boxes, and the
// player should know why and what to install. The game draws on with what there is.
void TellNoKoreanFont() {
  // A plain bool is enough because the caller holds g_matchLock.
  if (g_toldNoKorean) return;
  g_toldNoKorean = true;
  std::fprintf(stderr, "%s: no Korean font found; install fonts-baekmuk or fonts-nanum\n",
               program_invocation_short_name);
}

// The high four bits hold the family and the low ones the pitch, so 0x31 (fixed pitch, modern) is
// masked to 0x30 and gives "monospace". Null means that no generic family is added.
const char* GenericFamily(BYTE pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_SWISS: return "sans-serif";
    case FF_MODERN: return "monospace";
    case 0x40: return "cursive";  // FF_SCRIPT
    case 0x50: return "fantasy";  // FF_DECORATIVE
    default: return nullptr;
  }
}

// Appends, so the order of calls is the order of preference. fontconfig copies the string, and
// name need not outlive the call.
void AddFamily(FcPattern* pattern, const char* name) {
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
}

// "gulim" gives the list gulim, Baekmuk Gulim, UnGulim, NanumGothic. A name in no row of the table
// is added alone.
void AddFamilies(FcPattern* pattern, const FaceQuery& query) {
  if (query.family.empty()) return;
  AddFamily(pattern, query.family.c_str());
  const auto* named = reinterpret_cast<const FcChar8*>(query.family.c_str());
  for (const Substitute& sub : kSubstitutes) {
    bool hit = false;
    for (const char* name : sub.names)
      hit = hit || FcStrCmpIgnoreCase(named, reinterpret_cast<const FcChar8*>(name)) == 0;
    if (!hit) continue;
    for (const char* standIn : sub.standIns) AddFamily(pattern, standIn);
  }
}

// The caller owns the pattern returned. With langOnly both the named and the generic families are
// left out, so that they cannot outweigh the language; weight, slant and size still count.
FcPattern* BuildPattern(const FaceQuery& query, bool langOnly) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (!langOnly) {
    AddFamilies(pattern, query);
    if (const char* generic = GenericFamily(query.pitchAndFamily)) AddFamily(pattern, generic);
  }
  if (query.lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(query.lang));
  // fontconfig has a weight scale of its own: 400 becomes 80 and 700 becomes 200.
  if (query.weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(query.weight));
  FcPatternAddInteger(pattern, FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (query.pixelSize > 0) FcPatternAddDouble(pattern, FC_PIXEL_SIZE, query.pixelSize);
  // The configured rules and then the defaults must be applied before FcFontMatch, which expects a
  // completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

FcPattern* Match(const FaceQuery& query, bool langOnly) {
  FcPattern* pattern = BuildPattern(query, langOnly);
  if (!pattern) return nullptr;
  FcResult result = FcResultNoMatch;
  // This gives the nearest face, not an exact one, so a result may be of another family and lack
  // the characters wanted.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

// The character set still belongs to match and is not freed here. A match without one counts as
// not covering Hangul.
bool CoversHangul(const FcPattern* match) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  for (FcChar32 cp : kHangulProbe)
    if (!FcCharSetHasChar(charset, cp)) return false;
  return true;
}

bool GetBool(const FcPattern* match, const char* object, bool fallback) {
  FcBool value;
  return FcPatternGetBool(match, object, 0, &value) == FcResultMatch ? value != FcFalse : fallback;
}

// Only a missing file name is a failure, and it is found before anything is written to choice.
// Other absent properties fall back to defaults.
bool ReadChoice(const FcPattern* match, const FaceQuery& query, FaceChoice* choice) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  choice->file = reinterpret_cast<const char*>(file);
  int index = 0;
  choice->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
    choice->family = reinterpret_cast<const char*>(family);
  choice->antialias = GetBool(match, FC_ANTIALIAS, true);
  choice->hinting = GetBool(match, FC_HINTING, true);
  choice->autohint = GetBool(match, FC_AUTOHINT, false);
  choice->embeddedBitmap = GetBool(match, FC_EMBEDDED_BITMAP, true);
  choice->embolden = GetBool(match, FC_EMBOLDEN, false);
  int hintStyle = FC_HINT_SLIGHT;
  if (FcPatternGetInteger(match, FC_HINT_STYLE, 0, &hintStyle) == FcResultMatch) choice->hintStyle = hintStyle;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  // An absent slant counts as upright. A face that is already italic or oblique must not be
  // slanted a second time.
  choice->oblique = query.italic && slant == FC_SLANT_ROMAN;
  return true;
}

}  // namespace

// When this returns false, *choice is as the caller left it.
bool MatchFace(const FaceQuery& query, FaceChoice* choice) {
  std::lock_guard<std::mutex> hold(g_matchLock);
  if (!FcInit()) return false;
  FcPattern* match = Match(query, false);
  bool korean = query.lang && FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(query.lang),
                                                 reinterpret_cast<const FcChar8*>("ko")) == 0;
  if (korean && (!match || !CoversHangul(match))) {
    // The named face (or what fontconfig put in its place) cannot show Korean: any
    // face of the language beats it.
    if (FcPattern* byLang = Match(query, true); byLang && CoversHangul(byLang)) {
      // The first match is freed before its pointer is replaced. If the language match lacks
      // Hangul too, it is dropped instead and the named face stays.
      if (match) FcPatternDestroy(match);
      match = byLang;
    } else if (byLang) {
      FcPatternDestroy(byLang);
    }
  }
  if (korean && (!match || !CoversHangul(match))) TellNoKoreanFont();
  if (!match) return false;
  bool ok = ReadChoice(match, query, choice);
  FcPatternDestroy(match);
  return ok;
}

}  // namespace w32font
