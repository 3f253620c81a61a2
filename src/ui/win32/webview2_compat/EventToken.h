// The WebView2 SDK's WebView2.h includes "EventToken.h" (EventRegistrationToken), as Windows's own
// SDK spells the file; MinGW-w64 ships the same declarations as <eventtoken.h>, in lower case,
// which a case-sensitive file system does not find by the other spelling.
#pragma once
#include <eventtoken.h>
