/*
 * Maps result codes to start-up and connection-check decisions and builds the proxy text, with no
 * state of its own.
 */
#include "UConnectionLogic.h"

TStartupSignIn StartupSignInAction(qint8 result)
{
    switch (result) {
    case 0:
        return TStartupSignIn::Connected;
    case 1:
        return TStartupSignIn::LoginRefused;
    case 2:
        return TStartupSignIn::VersionMismatch;
    case -1:
    case 3:
        return TStartupSignIn::AskRunDisconnected;
    default:
        return TStartupSignIn::RunDisconnectedQuietly;
    }
}

TConnectionCheckResult EvaluateConnectionCheck(quint8 result, bool &disconnectedState)
{
    TConnectionCheckResult check;
    // Code 2 returns before the flag is touched, so a version mismatch never changes the
    // disconnected state or reports a change.
    if (result == 2) {
        check.Outcome = TConnectionCheck::VersionMismatch;
        return check;
    }
    const bool connected = result == 0;
    check.Outcome = connected ? TConnectionCheck::Connected : TConnectionCheck::Disconnected;
    // The flag flips when its old value equals connected: disconnected true and code 0 give
    // StateChanged true and leave the flag false.
    check.StateChanged = disconnectedState == connected;
    disconnectedState = !connected;
    return check;
}

QString ProxyText(bool enabled, const QString &server, int port)
{
    return enabled ? server + QLatin1Char(':') + QString::number(port) : QString();
}
