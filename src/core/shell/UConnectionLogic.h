#pragma once
// Decisions of the start-up sign-in and of the connection check, without any widget or network.

#include <QString>
#include <QtGlobal>

// What start-up does with the first sign-in's result.
enum class TStartupSignIn {
    Connected,             // 0
    LoginRefused,          // 1: message, then the login window
    VersionMismatch,       // 2: offer the upgrade
    AskRunDisconnected,    // -1 or 3: ask whether to go on disconnected
    RunDisconnectedQuietly // anything else
};

TStartupSignIn StartupSignInAction(qint8 result);

enum class TConnectionCheck { Connected, VersionMismatch, Disconnected };

struct TConnectionCheckResult {
    TConnectionCheck Outcome = TConnectionCheck::Disconnected;
    bool StateChanged = false; // the disconnected flag flipped: reset the tray data and show the balloon
};

// Applies a check's code to the disconnected flag.
TConnectionCheckResult EvaluateConnectionCheck(quint8 result, bool &disconnectedState);

// "host:port" when a proxy is enabled, else empty (a direct connection).
QString ProxyText(bool enabled, const QString &server, int port);
