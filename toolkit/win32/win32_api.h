// SPDX-License-Identifier: MIT
#pragma once

// The one way the backend includes the Windows headers: Unicode, lean, and declaring nothing
// newer than Windows 7, so every later function is looked up at run time.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif

#include <windows.h>
