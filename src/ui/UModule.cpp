/*
 * Finds a module file and resolves its entry point. Folders are tried in order: the extra folder
 * if one is set, the program's folder, then the folder the build macro gives relative to it. The
 * first folder that holds the file decides the answer.
 */
#include "UModule.h"

#include "UTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Empty means no extra folder.
QString gExtraFolder;

QStringList ModuleFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders;
    if (!gExtraFolder.isEmpty())
        folders << gExtraFolder;
    // The macro is joined to "/" at compile time, and cleanPath folds any "." or ".." in the
    // result.
    folders << program << QDir::cleanPath(program + QStringLiteral("/" ZN_MODULE_FOLDER_FROM_PROGRAM));
    return folders;
}

} // namespace

QFunctionPointer LoadModuleEntryPoint(const TModuleUse &Use)
{
    const QStringList folders = ModuleFolders();
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(Use.File));
        // Once the file is found, a failed load or a missing entry point returns null; later
        // folders are not tried.
        if (!QFileInfo::exists(path))
            continue;
        // Loaded for the rest of the run: the library is not unloaded when this handle goes.
        QLibrary module(path);
        if (!module.load()) {
            qCInfo(lcTrace).noquote()
                << QStringLiteral("%1, the %2 cannot be loaded:").arg(Use.Without, Use.Name)
                << module.errorString();
            return nullptr;
        }
        const QFunctionPointer entry = module.resolve(Use.EntryPoint);
        if (!entry)
            qCInfo(lcTrace).noquote()
                << QStringLiteral("%1, the %2 %3 has no %4").arg(Use.Without, Use.Name, path, Use.EntryPoint);
        return entry;
    }
    qCInfo(lcTrace).noquote() << QStringLiteral("%1, no %2 %3 in").arg(Use.Without, Use.Name, Use.File)
                              << folders.join(QStringLiteral(", "));
    return nullptr;
}

void SetModuleFolder(const QString &Folder)
{
    gExtraFolder = Folder;
}
