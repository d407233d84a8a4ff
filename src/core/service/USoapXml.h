#pragma once
// The SOAP 1.1 envelope on libxml2: writing a request body element with unqualified children, and reading the
// output element of an answer by local names. Knows nothing of the service's records.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <vector>

struct TXmlDocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using TXmlDocPtr = std::unique_ptr<xmlDoc, TXmlDocFree>;

// xsd:dateTime in the value's own offset ("Z" for UTC), milliseconds only when there are some.
QString FormatXsdDateTime(const QDateTime &value);
// xsd:date.
QString FormatXsdDate(const QDate &value);
// An xsd:dateTime keeping the offset it carries (a value without one is local time); no value when malformed.
std::optional<QDateTime> ParseXsdDateTime(const QString &text);

// One request: an envelope whose body holds one element in the given namespace (prefix ns1, so no default
// namespace reaches the children).
class TSoapRequestWriter {
public:
    TSoapRequestWriter(const char *bodyElement, const QString &ns);

    xmlNode *BodyElement() const { return fBodyElement; }
    QByteArray ToUtf8() const;

private:
    TXmlDocPtr fDoc;
    xmlNode *fBodyElement = nullptr;
};

// Unqualified children of a request element.
xmlNode *AddElement(xmlNode *parent, const char *name);
void AddString(xmlNode *parent, const char *name, const QString &value);
void AddInt(xmlNode *parent, const char *name, int value);
void AddBool(xmlNode *parent, const char *name, bool value);
void AddDate(xmlNode *parent, const char *name, const QDate &value);
// An invalid date-time or no value is written as an element marked xsi:nil="true".
void AddDateTime(xmlNode *parent, const char *name, const QDateTime &value);
void AddDateTime(xmlNode *parent, const char *name, const std::optional<QDateTime> &value);
void AddNil(xmlNode *parent, const char *name);

// One answer. The constructor parses it and finds the output element; it raises ERemotableException for a
// fault and ESOAPResponseException for anything else than the named element of the namespace.
class TSoapAnswerReader {
public:
    TSoapAnswerReader(const QByteArray &answer, const char *outputElement, const QString &ns);

    const xmlNode *Output() const { return fOutput; }

    // When the answer is a SOAP fault, raises it as ERemotableException; otherwise returns. Reads no further.
    static void RaiseIfFault(const QByteArray &answer);

private:
    TXmlDocPtr fDoc;
    const xmlNode *fOutput = nullptr;
};

// Children by local name, whatever their namespace.
const xmlNode *FindChild(const xmlNode *parent, const char *name);
std::vector<const xmlNode *> FindChildren(const xmlNode *parent, const char *name);
bool IsNil(const xmlNode *element);

// What a date-time element holding text that is no xsd:dateTime (empty, say) gives.
enum class TBadDateTime {
    Raise,               // ESOAPResponseException, as for any other value
    NoValue,             // the field is left without a value
    NoValueWhenYearZero, // no value for a year of 0 or less ("0000-00-00T00:00:00"); anything else raises
};

// Fill a field from the child of that name when it is present (left as is when absent; an optional date-time
// is emptied when absent or nil). A value that is not of the element's type raises ESOAPResponseException,
// except a date-time as bad says; without a value a QDateTime is left invalid.
void ReadField(const xmlNode *parent, const char *name, QString &field);
void ReadField(const xmlNode *parent, const char *name, int &field);
void ReadField(const xmlNode *parent, const char *name, bool &field);
void ReadField(const xmlNode *parent, const char *name, QDateTime &field,
               TBadDateTime bad = TBadDateTime::Raise);
void ReadField(const xmlNode *parent, const char *name, std::optional<QDateTime> &field,
               TBadDateTime bad = TBadDateTime::Raise); // nil: no value
