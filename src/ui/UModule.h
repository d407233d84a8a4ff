#pragma once
// The program's modules: parts built as libraries of their own, each the only part that links the libraries
// it needs (the sound player, the desktop's proxy lookup). The program loads one when it first needs it, so a
// start does not pay for what most runs never use. A module is looked for beside the program (a build tree),
// then in its installed folder.

#include <QString>
#include <QtGlobal>

// One module as the program uses it, and the words of the trace line that tells why it cannot.
struct TModuleUse {
    const char *File;       // its file name, e.g. "zentrio-sound.so"
    const char *EntryPoint; // the one function the program calls in it
    const char *Name;       // what the trace calls it, e.g. "sound module"
    const char *Without;    // what the program does without it, e.g. "signal sound: silent"
};

// Loads the module and resolves its entry point. A module that is not there, cannot be loaded or lacks the
// entry point: none, told in one trace line. The module stays loaded for the rest of the run; call this once
// per module and keep the answer.
QFunctionPointer LoadModuleEntryPoint(const TModuleUse &Use);

// One more folder to look for the modules in, before the others: for programs that do not live beside them
// (the tests). Takes effect for a module when set before its first use.
void SetModuleFolder(const QString &Folder);
