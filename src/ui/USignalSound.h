#pragma once
// The sound that tells of a new log entry or alert.

#include <QString>

// Starts playing the wave file at Path and returns at once. No file there, a file that cannot be played or
// no sound device: silence, with nothing reported. A signal that comes while one still plays replaces it.
// The player is the sound module (UModule), loaded at the first sound that has a file. A module that cannot be
// used means silence as well, told once in the trace.
void PlaySignalSound(const QString &Path);
