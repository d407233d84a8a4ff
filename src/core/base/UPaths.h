#pragma once
// Path helpers of the per-user folder.

#include <QString>

// The user's documents folder.
QString GetHomeDir();

// Path + separator + Name, with one trailing separator of Path dropped and none added when Name starts with
// one.
QString ConcatFileName(const QString &path, const QString &name);

// Creates every missing folder of dir, outermost first. Does nothing for a folder that exists, one without a
// parent part or a path of 3 characters or fewer. True only when creating a folder failed.
bool ForceDirectories(const QString &dir);

// The per-user folder under homeDir.
inline constexpr const char *kUserFolderName = "velkoNotifier";

// A file of the per-user folder under homeDir.
QString GetUserFilePath(const QString &homeDir, const QString &fileName);
