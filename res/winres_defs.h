/* The constants the resource script names beyond the window styles: languages and the
   fields of the version block, with the values of the Windows API. Plain #defines, so
   both the script and C++ can include it. */
#pragma once

#include "win32/styles.h"

/* Languages. */
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_KOREAN 0x12
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

/* The version block: its name, the signature of its fixed part, and its fields. */
#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BD
#define VS_FFI_STRUCVERSION 0x00010000
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VS_FF_DEBUG 0x00000001
#define VS_FF_PRERELEASE 0x00000002
#define VOS_UNKNOWN 0x00000000
#define VOS_NT 0x00040000
#define VOS__WINDOWS32 0x00000004
#define VOS_NT_WINDOWS32 0x00040004
#define VFT_UNKNOWN 0x00000000
#define VFT_APP 0x00000001
#define VFT_DLL 0x00000002
#define VFT2_UNKNOWN 0x00000000
