#pragma once
// The proxy module's one entry point. The module is the only part of the program that links Qt Network (and
// libproxy under it), for the settings window's copy of the desktop's proxy; the program loads it at the
// first copy, so a start does not pay for them.

#include <QtGlobal>

// Hands the found proxy's host (UTF-8) and port (0 when it names none) to the caller's Context.
using TFoundDesktopProxy = void (*)(void *Context, const char *Utf8Host, int Port);

// Looks up the HTTP proxy the desktop names for Utf8Url, as Qt reports it, and calls Found once with the
// first one. A direct connection, or only proxies of other kinds: Found is not called.
extern "C" Q_DECL_EXPORT void zn_desktop_http_proxy(const char *Utf8Url, TFoundDesktopProxy Found,
                                                    void *Context);

// The name the program resolves in the loaded module.
inline constexpr const char *kDesktopProxyEntryPoint = "zn_desktop_http_proxy";
