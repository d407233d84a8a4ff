#pragma once
// A typed store over one ini file that behaves like the Windows profile functions. Every get sees the file
// as it is now and every set rewrites it before returning, so the file is always current and nothing needs
// saving. Boolean, integer and string getters complete the file: reading a missing key writes its default.
// A file that exists but cannot be read whole is read once, at construction, and its bytes are never
// written over (see Unreadable).
//
// The file is parsed once and kept: a get looks at the file's identity, size and times (one stat, no open)
// and reads it again only when they differ from what this object last read or wrote. Another program's
// edit is seen at the next call whether it replaces the file or rewrites it in place, even to the same size
// with the old modification time put back (the change time moves all the same). Not covered: another
// program's write in the instant between this object's own write and its look at the result, or one in place
// and to the same size within the clock tick (a few milliseconds) of that write.
//
// Not safe across threads: the program reads and writes its settings on the window thread only.

#include "UTypes.h"
#include "UUnreadableFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TFileConfig {
public:
    // A missing file is created by the first write.
    explicit TFileConfig(const QString &iniFileName);
    ~TFileConfig();
    TFileConfig(TFileConfig &&) noexcept;
    TFileConfig &operator=(TFileConfig &&) noexcept;

    // Reads the section names again.
    void Reload();

    QString FileName() const { return FFileName; }
    // Set for the whole run when the file existed but could not be read whole. Its readable lines are served
    // from memory; the first write moves the original aside, and when that fails no write reaches the file.
    const std::optional<TUnreadableFile> &Unreadable() const { return FUnreadable; }
    // The section names as they were at construction or the last Reload.
    int SectionCount() const;
    QString GetSections(int index) const; // empty when index is out of range

    // IsGlobal is kept for the callers' sake and changes nothing.
    bool GetBool(const QString &section, const QString &key, bool defaultValue, bool isGlobal = true) const;
    int GetInteger(const QString &section, const QString &key, int defaultValue, bool isGlobal = true) const;
    QString GetString(const QString &section, const QString &key, const QString &defaultValue,
                      bool isGlobal = true) const;
    // These two never write the default.
    TDateTime GetDate(const QString &section, const QString &key, TDateTime defaultValue,
                      bool isGlobal = true) const;
    double GetFloat(const QString &section, const QString &key, double defaultValue,
                    bool isGlobal = true) const;

    // A file that cannot be written is left as it was; the failure is not reported.
    void SetBool(const QString &section, const QString &key, bool value, bool isGlobal = true);
    void SetInteger(const QString &section, const QString &key, int value, bool isGlobal = true);
    void SetString(const QString &section, const QString &key, const QString &value, bool isGlobal = true);
    void SetDate(const QString &section, const QString &key, TDateTime value, bool isGlobal = true);
    void SetFloat(const QString &section, const QString &key, double value, bool isGlobal = true);

    bool KeyExists(const QString &section, const QString &key) const;
    void DeleteKey(const QString &section, const QString &key);

private:
    struct TState;
    class TIniText;

    // False when the key is missing (or the file cannot be read).
    bool ReadValue(const QString &section, const QString &key, QString &value) const;
    void WriteValue(const QString &section, const QString &key, const QString &value) const;
    // Brings the kept text up to the file as it is now (the lines held from an unreadable one stay as they
    // are); false when the file cannot be read.
    bool Refresh() const;
    // Reads the file into the kept text; the reason when it cannot be read whole (only its readable lines
    // are kept then).
    std::optional<QString> Read() const;
    void Save(const TIniText &text) const;

    QString FFileName;
    QStringList FSections;
    // Getters write defaults, so a const call can change these too.
    mutable std::optional<TUnreadableFile> FUnreadable;
    // The parsed file and the state of the file it was read from; changed by const calls too.
    std::unique_ptr<TState> FState;
};
