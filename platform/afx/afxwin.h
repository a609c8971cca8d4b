// The framework in one include, as a program written against it expects.
#pragma once

#include "afx/cdc.h"
#include "afx/cstring.h"
#include "afx/dialog.h"
#include "afx/gdiobj.h"
#include "afx/module.h"
#include "afx/msgmap.h"
#include "afx/paintdc.h"
#include "afx/winapp.h"
#include "afx/wnd.h"
#include "win32api.h"
