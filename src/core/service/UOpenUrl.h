#pragma once
// The core has no GUI: pages of the service are opened through a function the application installs.

#include <QString>

#include <functional>

using TOpenUrlFunction = std::function<void(const QString &)>;

// Installs the process-wide opener; an empty function restores the default, which opens nothing.
void SetOpenUrlFunction(TOpenUrlFunction function);

// Hands url to the installed opener. Opening a page is a convenience, so any failure is ignored.
void OpenUrl(const QString &url);
