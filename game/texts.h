// The texts of the display, as the code page 949 bytes the code-page text calls take.
#pragma once

// "준 비": the message of the ready screen.
inline constexpr char STR_READY[] = "\xC1\xD8\x20\xBA\xF1";
// "께임 오버": the message of the game-over screen.
inline constexpr char STR_GAMEOVER[] = "\xB2\xB2\xC0\xD3\x20\xBF\xC0\xB9\xF6";
// "%.2f초": seconds survived, two decimals.
inline constexpr char STR_TIME_FORMAT[] = "%.2f\xC3\xCA";
// "총알:%d": the target bullet count.
inline constexpr char STR_COUNT_FORMAT[] = "\xC3\xD1\xBE\xCB:%d";
// "굴림": the face name of the two game fonts.
inline constexpr char STR_FONT_FACE[] = "\xB1\xBC\xB8\xB2";
