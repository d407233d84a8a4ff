// The ini-file store: any bytes as the settings file must give sections and values (or the defaults), never
// a crash, a hang or a leak; and a value set through the store must read back, whatever else the file holds.
// Input: the whole file. Seeds in fuzz/seeds/fuzz_ini_file use the section and keys read here.
#include "UFileConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString kSection = QStringLiteral("velkoNotifier");

void ReadEverything(const TFileConfig &config, const QString &section)
{
    config.GetBool(section, QStringLiteral("Bool"), true);
    config.GetInteger(section, QStringLiteral("Int"), 7);
    config.GetString(section, QStringLiteral("Str"), QStringLiteral("default"));
    config.GetDate(section, QStringLiteral("Date"), 0);
    config.GetFloat(section, QStringLiteral("Float"), 1.5);
    config.KeyExists(section, QStringLiteral("Missing"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        __builtin_trap();
    // A file that cannot be read whole is moved aside before the first write: start each input afresh.
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);

    const QString path = dir.filePath(QStringLiteral("velkoNotifier.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            __builtin_trap();
    }

    TFileConfig config(path);
    const int sections = config.SectionCount();
    for (int i = 0; i <= sections && i < 8; ++i)
        ReadEverything(config, config.GetSections(i));
    ReadEverything(config, kSection);

    // What is set reads back, in a section of the file's own and in the program's.
    const QString own = sections > 0 ? config.GetSections(0) : kSection;
    for (const QString &section : {own, kSection}) {
        config.SetInteger(section, QStringLiteral("Int"), 42);
        config.SetString(section, QStringLiteral("Str"), QStringLiteral("set value"));
        config.SetBool(section, QStringLiteral("Bool"), false);
        if (config.GetInteger(section, QStringLiteral("Int"), 0) != 42 ||
            config.GetString(section, QStringLiteral("Str"), QString()) != QStringLiteral("set value") ||
            config.GetBool(section, QStringLiteral("Bool"), true))
            __builtin_trap();
    }
    config.DeleteKey(kSection, QStringLiteral("Int"));
    if (config.KeyExists(kSection, QStringLiteral("Int")))
        __builtin_trap();
    config.Reload();
    return 0;
}
