#pragma once

// Thrown to leave the current event handler quietly: the application's error handler swallows it without a
// report (a failed connection check does so when asked to, and so does a wait the program gave up).
class TSilentAbort {};
