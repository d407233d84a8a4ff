#pragma once
// Where the program keeps the user's files, decided once at start: the settings in the XDG config folder, the
// state files in the XDG state folder. An installation of an older version keeps them all in a folder under
// Documents; the first start that finds it, with none of the program's files in the XDG places yet, moves
// them (a rename where it can, else copy, compare, remove), so that no file has two live copies. A move that
// fails anywhere is undone, and the program then runs from the old folder. Whichever place is used, its
// folders are made private (0700) and so is every file in them (0600).

#include <QString>
#include <QStringList>

struct TUserPlaces {
    QString ConfigFolder;
    QString StateFolder;

    QString SettingsFile() const;
    QString StateFile(const QString &name) const;
};

// The names of the state files, as an older version kept them beside the settings.
QStringList StateFileNames();

struct TPlacesMove {
    enum TOutcome {
        pmNone,   // nothing to move
        pmMoved,  // the old folder's files are in the XDG places now
        pmFailed, // they stay in the old folder, and the program runs from there
    };
    TOutcome Outcome = pmNone;
    QString OldFolder;
    QString Failure; // with pmFailed: what went wrong, the path named
    // With pmFailed: a file that could not even be put back, where it is now (never lost, only displaced).
    QStringList Stranded;
};

// Decides the places for this run from the old folder and the XDG places, moving the old folder's files when
// its time has come, then creates the folders and tightens their modes. move tells what happened.
TUserPlaces PrepareUserPlaces(const QString &oldFolder, const TUserPlaces &xdg, TPlacesMove &move);

// The folder 0700 and every file or folder directly in it without the group's and others' rights. False when
// one could not be changed.
bool TightenFolder(const QString &folder);

// Moves one file (or folder) to a path where nothing is yet: a rename, or across file systems a copy that is
// read back and compared before the original is removed. Folders are only renamed. On failure nothing has
// moved and error says why.
bool MoveUserFile(const QString &from, const QString &to, QString &error);
