#pragma once
// The sound that tells of a new log entry or alert.

#include <QString>

// Starts playing the wave file at Path and returns at once. No file there, a file that cannot be played or
// no sound device: silence, with nothing reported. A signal that comes while one still plays replaces it.
void PlaySignalSound(const QString &Path);
