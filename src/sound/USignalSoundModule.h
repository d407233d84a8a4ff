#pragma once
// The sound module's one entry point. The module is the only part of the program that links Qt Multimedia
// and the sound libraries under it; the program loads it when it plays its first sound, so a start does not
// pay for them.

#include <QtGlobal>

// Starts playing the wave file at Utf8Path and returns at once. No sound device or a file that cannot be
// played: silence. A call while a sound still plays replaces it. Called on the window thread.
extern "C" Q_DECL_EXPORT void zn_play_signal_sound(const char *Utf8Path);

// The name the program resolves in the loaded module.
inline constexpr const char *kSignalSoundEntryPoint = "zn_play_signal_sound";
