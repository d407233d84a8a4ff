#pragma once
// The SOAP 1.1 envelope on libxml2: writing a request body element with unqualified children, and reading the
// output element of an answer by local names. Knows nothing of the service's records. Nothing here lets
// libxml2 print: its errors become the exceptions of the SOAP layer.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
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

// One element of an answer, as the answer reader keeps it: its name, its text, its children. Made by one pass
// of libxml2's SAX parser with no document tree, so that long lists read fast and in memory proportional to
// the answer.
class TSoapElement {
public:
    // The local name; "prefix:name" for a prefix that no namespace declaration binds.
    const char *Name() const { return fName; }
    // The namespace of the element; kept for the envelope, its body and the body's content only.
    const std::string &NamespaceUri() const;
    const TSoapElement *FirstChild() const { return fFirstChild; }
    const TSoapElement *NextSibling() const { return fNextSibling; }
    // Marked xsi:nil="true" (or "1").
    bool Nil() const { return fNil; }
    // The text of the element and everything in it, in document order (as a DOM's text content).
    std::string Content() const;
    // The text directly in the element, without its children's.
    const std::string &OwnText() const { return fText; }

    bool Is(const char *name) const { return fName[0] == name[0] && std::strcmp(fName, name) == 0; }

private:
    friend class TSoapAnswerReader;
    friend struct TSoapTreeBuilder;

    void AppendContent(std::string &out) const;

    const char *fName = "";
    const std::string *fUri = nullptr;
    std::string fText;               // the element's own text; children's text is in the children
    std::size_t fOffsetInParent = 0; // where in the parent's own text this element began
    const TSoapElement *fFirstChild = nullptr;
    const TSoapElement *fNextSibling = nullptr;
    bool fNil = false;
};

// One answer. The constructor parses it and finds the output element; it raises ERemotableException for a
// fault and ESOAPResponseException for anything else than the named element of the namespace, and for bytes
// that are not readable XML (with libxml2's reason; libxml2 itself prints nothing).
class TSoapAnswerReader {
public:
    TSoapAnswerReader(const QByteArray &answer, const char *outputElement, const QString &ns);
    ~TSoapAnswerReader();
    TSoapAnswerReader(const TSoapAnswerReader &) = delete;
    TSoapAnswerReader &operator=(const TSoapAnswerReader &) = delete;

    const TSoapElement *Output() const { return fOutput; }

    // When the answer is a SOAP fault, raises it as ERemotableException; otherwise returns. Reads no further.
    static void RaiseIfFault(const QByteArray &answer);

private:
    struct TTree;
    explicit TSoapAnswerReader(const QByteArray &answer);

    std::unique_ptr<TTree> fTree;
    const TSoapElement *fOutput = nullptr;
};

// Children by local name, whatever their namespace.
const TSoapElement *FindChild(const TSoapElement *parent, const char *name);
std::size_t CountChildren(const TSoapElement *parent, const char *name);
bool IsNil(const TSoapElement *element);

// What a date-time element holding text that is no xsd:dateTime (empty, say) gives.
enum class TBadDateTime {
    Raise,   // ESOAPResponseException, as for any other value
    NoValue, // the field is left without a value
};

// Fill a field from the child of that name when it is present (left as is when absent; an optional date-time
// is emptied when absent or nil). A value that is not of the element's type raises ESOAPResponseException,
// except a date-time as bad says; without a value a QDateTime is left invalid.
void ReadField(const TSoapElement *parent, const char *name, QString &field);
void ReadField(const TSoapElement *parent, const char *name, int &field);
void ReadField(const TSoapElement *parent, const char *name, bool &field);
void ReadField(const TSoapElement *parent, const char *name, QDateTime &field,
               TBadDateTime bad = TBadDateTime::Raise);
void ReadField(const TSoapElement *parent, const char *name, std::optional<QDateTime> &field,
               TBadDateTime bad = TBadDateTime::Raise); // nil: no value

// A date-time child read without raising, for an item its list leaves out rather than fail: true with the
// field set, to no value when the element is absent, nil, blank or of a year of 0 or less (the ways a sender
// writes "no date"); false, the field untouched, for any other text that is no xsd:dateTime.
bool TryReadField(const TSoapElement *parent, const char *name, std::optional<QDateTime> &field);

// Calls read for every child of that name, in order.
template <class TRead> void ForEachChild(const TSoapElement *parent, const char *name, TRead read)
{
    for (const TSoapElement *child = parent->FirstChild(); child; child = child->NextSibling())
        if (child->Is(name))
            read(child);
}
