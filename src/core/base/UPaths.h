#pragma once
// Path helpers of the program's folders: the settings under $XDG_CONFIG_HOME, the state files under
// $XDG_STATE_HOME, each in a folder of the program's own, and the folder in Documents that older versions
// used.

#include <QString>

// The user's documents folder.
QString GetHomeDir();

// Path + separator + Name, with one trailing separator of Path dropped and none added when Name starts with
// one.
QString ConcatFileName(const QString &path, const QString &name);

// Creates every missing folder of dir, outermost first, each private to the user (0700). Does nothing for a
// folder that exists, one without a parent part or a path of 3 characters or fewer. True only when creating a
// folder failed.
bool ForceDirectories(const QString &dir);

// The per-user folder of older versions, under the documents folder.
inline constexpr const char *kUserFolderName = "velkoNotifier";
// The program's folder in the XDG places: the name its language override and autostart entry already use.
inline constexpr const char *kProgramFolderName = "ZentrioNotifier";
inline constexpr const char *kSettingsFileName = "velkoNotifier.ini";

// $XDG_CONFIG_HOME/ZentrioNotifier (default ~/.config/ZentrioNotifier).
QString XdgConfigFolder();
// $XDG_STATE_HOME/ZentrioNotifier (default ~/.local/state/ZentrioNotifier); a relative $XDG_STATE_HOME is
// ignored, as the XDG rules say.
QString XdgStateFolder();
// The per-user folder of older versions: the documents folder + kUserFolderName.
QString OldUserFolder();

// Takes the group's and others' rights off a file or folder (a symbolic link is left alone). False when a
// looser mode could not be changed.
bool MakePrivate(const QString &path);

// A file of the per-user folder of older versions under homeDir.
QString GetUserFilePath(const QString &homeDir, const QString &fileName);
