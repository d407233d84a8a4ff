#pragma once
// The proxy the desktop names, for the settings window's copy of it.

#include <QString>

#include <optional>

class QUrl;

// A proxy the desktop names: its host, and its port when it gives one.
struct TDesktopProxy {
    QString Host;
    std::optional<int> Port;
};

// The HTTP proxy the desktop uses for Url (as Qt reports it), else the one https_proxy or http_proxy names;
// none when the connection goes direct. Qt's answer comes from the proxy module (UModule), loaded at the
// first lookup; without the module only the variables are read, told once in the trace.
std::optional<TDesktopProxy> DesktopProxy(const QUrl &Url);
